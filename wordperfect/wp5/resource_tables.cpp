/*
 * Holds the strings and the password dialog under their numeric ids and hands both to the W16
 * resource layer for the given instance. The summary field names are registered between the two by
 * a separate call.
 */
#include "wordperfect/wp5/resource_tables.h"

#include "wordperfect/summary_fields.h"

namespace {

const W16StringEntry kStrings[] = {
    {400, "Invalid Password.  Encrypted file will not open with incorrect password."},
    {401, "WPTable"},
    {450, "InitialStyle"},
    {552, "Type"},
    {600, "qpd4wp.ini"},
};

const W16ControlTemplate kPasswordControls[] = {
    {101, W16_STATIC, 0, "&Enter password:", 8, 9, 64, 10},
    {110, W16_EDIT, ES_PASSWORD, "", 8, 21, 84, 12},
    {1, W16_BUTTON, BS_DEFPUSHBUTTON, "OK", 100, 6, 40, 14},
    {2, W16_BUTTON, 0, "Cancel", 100, 22, 40, 14},
};

const W16DialogTemplate kDialogs[] = {
    {102, "Password Protect", 110, 30, 148, 40, "Helv", 8, kPasswordControls,
     static_cast<uint16_t>(sizeof kPasswordControls / sizeof kPasswordControls[0])},
};

}  // namespace

void RegisterWP5Resources(HINSTANCE instance) {
    // The counts are worked out from the arrays, so a row added to a table is registered without
    // any further change.
    W16_RegisterStrings(instance, kStrings, static_cast<uint16_t>(sizeof kStrings / sizeof kStrings[0]));
    RegisterSummaryFieldNames(instance);
    W16_RegisterDialogs(instance, kDialogs, static_cast<uint16_t>(sizeof kDialogs / sizeof kDialogs[0]));
}
