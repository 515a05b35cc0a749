// path_start and path_end.
#include "support/Support_Real.h"
#include "world/Function_World.h"
#include "world/Instance_Class.h"
#include "world/Path_Run.h"

namespace qr {

void Function_PathStart(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // The fourth argument is passed inverted: a value below 0.5 becomes true.
    StartPath(*self, RealToInt32(args[0].Real()), args[3].Real() < 0.5, args[1].Real(), 1, 0,
              RealToInt32(args[2].Real()));
}

void Function_PathEnd(CInstance* self, CInstance*, int, RValue*, RValue&) {
    // Ending uses the same StartPath call, with -1 in place of a path index.
    if (self) StartPath(*self, -1, false, 0, 1, 0, 0);
}

}  // namespace qr
