/*
 * Builds one fixed table that tells a dump comparison which differences to leave out: rules of a
 * name, a reason and a flag, then a name paired with the number its counting starts from.
 * Wp5DumpForm hands out that one table and takes no input.
 */
#include "tests/wp5samples/wp5_dump_form.h"

namespace wp5samples {

const qptest::DumpForm& Wp5DumpForm() {
    // A function-local static is built on the first call, so static objects of other sources can
    // use it before main, and later calls return the same object. The entries are positional and
    // must keep the member order of DumpForm's types.
    static const qptest::DumpForm form = {
        {
            {"frames", "the 5.1 export writes no boxes or lines", false},
            {"unreferenced-contents", "the own texts of two headers that share their pages are shown nowhere", true},
            {"empty-open-paragraph", "an open last paragraph with no items writes nothing", false},
            {"typeface-size", "the 5.1 export writes no typeface or size changes", false},
            {"own-font", "the run's own-font flag follows from its local font lines", false},
            {"tabs-22", "the framework's tab set holds 22 stops", false},
            {"layout-ruler", "5.x holds the layout's ruler as a tab-set code in the text", false},
            {"indent-stops", "the export adds the tab stops 5.x indents go to", false},
            {"edge-stops", "the export adds a stop at the left edge", false},
            {"left-special-tab", "a left tab without leader is written as a plain tab", false},
            {"single-spacing", "single spacing is written as no code", false},
            {"strike-through-off", "strike-through off is no strike-through", false},
            {"revision-type", "the framework reads no revision type on export", false},
            {"empty-summary", "the export writes every summary field, empty when unset", false},
            {"merge-runs", "run boundaries at the same state are not the document's", false},
            {"rename", "names the host counts per run", false},
        },
        {{"WPTable", 0}},  // the filter's table styles, counted from 0
    };
    return form;
}

}  // namespace wp5samples
