// path_start and path_end.
#include "lang/Function_Args.h"
#include "support/Support_Real.h"
#include "world/Function_World.h"
#include "world/Instance_Class.h"
#include "world/Path_Run.h"

namespace qr {

namespace {

void Function_PathStart(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    StartPath(*self, ArgInt(args[0]), !ArgFlag(args[3]), ArgReal(args[1]), 1, 0, ArgInt(args[2]));
}

void Function_PathEnd(CInstance* self, CInstance*, int, RValue*, RValue&) {
    if (self) StartPath(*self, -1, false, 0, 1, 0, 0);
}

constexpr RFunctionBinding kBindings[] = {
    {"path_start", Function_PathStart},
    {"path_end", Function_PathEnd},
};

}  // namespace

RBindingTable PathBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
