// The constants of the wpg2imp build: profile section, progress range and
// title. The reader (RunReader) comes from the wpg2_ sources.
#include "wpg/filter_hooks.h"

namespace wpg {
namespace {

constexpr uint16_t kTitleId = 5129;

const W16StringEntry kWpg2Strings[] = {
    {kTitleId, "WPG 2 Picture Import"},
};

const FilterConstants kWpg2Filter = {
    "px_wp2", 25, 75, kTitleId, kWpg2Strings, sizeof kWpg2Strings / sizeof kWpg2Strings[0],
};

}  // namespace

const FilterConstants& ThisFilter() { return kWpg2Filter; }

}  // namespace wpg
