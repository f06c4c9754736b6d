/*
 * Registers a small table of numbered strings and the summary field names for one library
 * instance, taking the count from the array's own size.
 */
#include "wordperfect/wp6/resource_tables.h"

#include "wordperfect/summary_fields.h"

namespace {

const W16StringEntry kStrings[] = {
    {401, "WPTable"},
    {405, "Encrypted WordPerfect 6.0 file is not supported."},
    {450, "InitialStyle"},
    {600, "qpd4wp.ini"},
};

}  // namespace

void RegisterWP6Resources(HINSTANCE instance) {
    W16_RegisterStrings(instance, kStrings, static_cast<uint16_t>(sizeof kStrings / sizeof kStrings[0]));
    RegisterSummaryFieldNames(instance);
}
