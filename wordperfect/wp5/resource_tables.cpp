/*
 * Holds the filter's strings and its password dialog as constant tables and registers them under
 * an instance handle. RegisterResources calls RegisterWP5Resources at start-up when that handle is
 * set. Code elsewhere then refers to an entry by its number.
 */
#include "wordperfect/wp5/resource_tables.h"

namespace {

// The numbers are the link to the code: 400 is kInvalidPasswordMessage, shown by AskPassword on a
// mismatch. Changing one here means changing its users too.
const W16StringEntry kStrings[] = {
    {400, "Invalid Password.  Encrypted file will not open with incorrect password."},
    {401, "WPTable"},
    {450, "InitialStyle"},
    // Document summary field names, which are the host's field names too.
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
    {552, "Type"},
    {600, "qpd4wp.ini"},
};

// The label stands directly before the edit field because its mnemonic moves the focus to the next
// control. Ids 1 and 2 are the Windows IDOK and IDCANCEL.
const W16ControlTemplate kPasswordControls[] = {
    {101, W16_STATIC, 0, "&Enter password:", 8, 9, 64, 10},
    {110, W16_EDIT, ES_PASSWORD, "", 8, 21, 84, 12},
    {1, W16_BUTTON, BS_DEFPUSHBUTTON, "OK", 100, 6, 40, 14},
    {2, W16_BUTTON, 0, "Cancel", 100, 22, 40, 14},
};

// The controls must fit in 148 by 40 units: Cancel reaches 100 + 40 = 140 across and 22 + 14 = 36
// down.
const W16DialogTemplate kDialogs[] = {
    {102, "Password Protect", 110, 30, 148, 40, "Helv", 8, kPasswordControls,
     static_cast<uint16_t>(sizeof kPasswordControls / sizeof kPasswordControls[0])},
};

}  // namespace

void RegisterWP5Resources(HINSTANCE instance) {
    // The counts come from the table sizes, so a new entry needs no other change.
    W16_RegisterStrings(instance, kStrings, static_cast<uint16_t>(sizeof kStrings / sizeof kStrings[0]));
    W16_RegisterDialogs(instance, kDialogs, static_cast<uint16_t>(sizeof kDialogs / sizeof kDialogs[0]));
}
