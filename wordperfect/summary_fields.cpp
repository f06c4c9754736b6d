/*
 * Holds a fixed table that pairs string ids with field names and hands it to the string registry
 * under the caller's instance handle.
 */
#include "wordperfect/summary_fields.h"

namespace {

// The ids run upward from 501 without a gap, so an id is kSummaryFieldNameBase plus the field's
// position: the fifth entry is 505, "Author", and the last is 500 + 51 = 551. A new entry at the
// end has to move kSummaryLastTag with it.
const W16StringEntry kFieldNames[] = {
    {501, "Abstract"},
    {502, "Account"},
    {503, "Address"},
    {504, "Attachments"},
    {505, "Author"},
    {506, "Authorization"},
    {507, "Bill To"},
    {508, "Blind Copy"},
    {509, "Carbon Copy"},
    {510, "Category"},
    {511, "Checked By"},
    {512, "Client"},
    {513, "Comments"},
    {514, "Creation Date"},
    {515, "Date Completed"},
    {516, "Department"},
    {517, "Descriptive Name"},
    {518, "Descriptive Type"},
    {519, "Destination"},
    {520, "Disposition"},
    {521, "Division"},
    {522, "Document Number"},
    {523, "Editor"},
    {524, "Forward To"},
    {525, "Group"},
    {526, "Keywords"},
    {527, "Language"},
    {528, "Mail Stop"},
    {529, "Matter"},
    {530, "Office"},
    {531, "Owner"},
    {532, "Project"},
    {533, "Publisher"},
    {534, "Purpose"},
    {535, "Received From"},
    {536, "Recorded By"},
    {537, "Recorded Date"},
    {538, "Reference"},
    {539, "Revision Date"},
    {540, "Revision Notes"},
    {541, "Revision Number"},
    {542, "Section"},
    {543, "Security"},
    {544, "Source"},
    {545, "Status"},
    {546, "Subject"},
    {547, "Telephone Number"},
    {548, "Typist"},
    {549, "Version Date"},
    {550, "Version Notes"},
    {551, "Version Number"},
};

}  // namespace

void RegisterSummaryFieldNames(HINSTANCE instance) {
    // The count comes from the array itself, so it follows the table when entries change.
    W16_RegisterStrings(instance, kFieldNames, static_cast<uint16_t>(sizeof kFieldNames / sizeof kFieldNames[0]));
}
