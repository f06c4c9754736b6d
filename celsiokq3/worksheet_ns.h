// The namespace the worksheet classes are compiled in: each worksheet
// deliverable (and its tests) defines QP_WORKSHEET_NS for its own build.
#pragma once

#ifndef QP_WORKSHEET_NS
#error "QP_WORKSHEET_NS names the deliverable's namespace for the worksheet classes"
#endif
