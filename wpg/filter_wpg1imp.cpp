// The constants of the wpg1imp build: profile section, progress range and
// title. The reader (RunReader) comes from the wpg1_ sources.
#include "wpg/filter_hooks.h"

namespace wpg {
namespace {

constexpr uint16_t kTitleId = 5128;

const W16StringEntry kWpg1Strings[] = {
    {kTitleId, "WPG 1 Picture Import"},
};

const FilterConstants kWpg1Filter = {
    "px_wpg", 0, 100, kTitleId, kWpg1Strings, sizeof kWpg1Strings / sizeof kWpg1Strings[0],
};

}  // namespace

const FilterConstants& ThisFilter() { return kWpg1Filter; }

}  // namespace wpg
