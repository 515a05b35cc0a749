// The mp_ functions: stepping and paths for the calling instance, and grids.
#include "motion/Function_Planning.h"

#include "data/Game_Data.h"
#include "graphics/Graphics_Draw.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "motion/Motion_Grid.h"
#include "motion/Motion_Potential.h"
#include "world/Collision_Test.h"
#include "world/Instance_Class.h"

namespace qr {

namespace {

constexpr int32_t kGridFreeColor = 32768;     // green
constexpr int32_t kGridForbiddenColor = 255;  // red

// The path a path function writes into; reports and gives null when it does not exist.
CPath* TargetPath(const RValue& arg) {
    CPath* path = Game().paths.Get(ArgInt(arg));
    if (!path) ReportRuntimeError("Trying to assign to a non-existing path.", false);
    return path;
}

// Without a calling instance nothing moves and `result` is left as it came. The same holds for the
// other step and path functions that work on `self`.
void LinearStepFn(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (self)
        ResultFlag(result, LinearStep(*self, ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]),
                                      RObstacles::Flag(ArgFlag(args[3]))));
}
// Differs from LinearStepFn only in the obstacles: the fourth argument names a target to avoid
// instead of being a flag. The potential functions pair up in the same way.
void LinearStepObject(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (self)
        ResultFlag(result, LinearStep(*self, ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]),
                                      RObstacles::Target(ArgInt(args[3]))));
}
// Shared body of both linear path functions; the caller builds the obstacles from argument 4, as
// arguments 0 to 3 are used here. The path is looked up before `self` is tested, so a missing path
// is reported even without a calling instance.
void LinearPathWith(CInstance* self, RValue* args, RValue& result, const RObstacles& obstacles) {
    CPath* path = TargetPath(args[0]);
    if (path && self)
        ResultFlag(result, LinearPath(*path, *self, ArgReal(args[1]), ArgReal(args[2]),
                                      ArgReal(args[3]), obstacles));
}
void LinearPathFn(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    LinearPathWith(self, args, result, RObstacles::Flag(ArgFlag(args[4])));
}
void LinearPathObject(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    LinearPathWith(self, args, result, RObstacles::Target(ArgInt(args[4])));
}

// No instance is handed on, so the settings are not tied to the one that calls.
void PotentialSettingsFn(CInstance*, CInstance*, int, RValue* args, RValue&) {
    SetPotentialSettings(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgFlag(args[3]));
}
void PotentialStepFn(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (self)
        ResultFlag(result, PotentialStep(*self, ArgReal(args[0]), ArgReal(args[1]),
                                         ArgReal(args[2]), RObstacles::Flag(ArgFlag(args[3]))));
}
void PotentialStepObject(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (self)
        ResultFlag(result, PotentialStep(*self, ArgReal(args[0]), ArgReal(args[1]),
                                         ArgReal(args[2]), RObstacles::Target(ArgInt(args[3]))));
}
// Takes one number more than the linear version, args[4], which moves the obstacle argument to
// index 5. Both callers below must keep to that index.
void PotentialPathWith(CInstance* self, RValue* args, RValue& result, const RObstacles& obstacles) {
    CPath* path = TargetPath(args[0]);
    if (path && self)
        ResultFlag(result, PotentialPath(*path, *self, ArgReal(args[1]), ArgReal(args[2]),
                                         ArgReal(args[3]), ArgReal(args[4]), obstacles));
}
void PotentialPathFn(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    PotentialPathWith(self, args, result, RObstacles::Flag(ArgFlag(args[5])));
}
void PotentialPathObject(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    PotentialPathWith(self, args, result, RObstacles::Target(ArgInt(args[5])));
}

// A cell size below 1 would divide by zero in every cell computation, and a
// negative or huge cell count cannot be held: such a grid is refused.
void GridCreate(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const int32_t hcells = ArgInt(args[2]), vcells = ArgInt(args[3]);
    const int32_t cw = ArgInt(args[4]), ch = ArgInt(args[5]);
    // Set first so that both refusals below return -1; only a grid that passes the checks replaces
    // it with the value from AddGrid.
    ResultReal(result, -1);
    if (cw < 1 || ch < 1) {
        ReportRuntimeError("Grid cells must be at least 1 pixel wide and high.", false);
        return;
    }
    // The product is taken in 64 bits: 65536 by 65536 cells would not fit 32 bits and could slip
    // under the limit. The signs are tested separately because two negative counts have a positive
    // product. A count of 0 passes.
    if (hcells < 0 || vcells < 0 || int64_t(hcells) * vcells > kMostGridCells) {
        ReportRuntimeError("Grid has an impossible number of cells.", false);
        return;
    }
    ResultReal(result, AddGrid(ArgInt(args[0]), ArgInt(args[1]), hcells, vcells, cw, ch));
}
void GridDestroy(CInstance*, CInstance*, int, RValue* args, RValue&) {
    DestroyGrid(ArgInt(args[0]));
}
void GridClearAll(CInstance*, CInstance*, int, RValue* args, RValue&) {
    // When GetGrid gives null the call does nothing, and no error is raised here; the cell and
    // rectangle functions below follow the same pattern.
    if (CGrid* g = GetGrid(ArgInt(args[0]))) g->ClearAll();
}
// Shared by clearing and adding, which differ only in the value written. Arguments 1 and 2 go to
// SetCell in the order given, which is the grid's horizontal index first if it matches Cell(h, v)
// in GridDraw.
void GridSetCell(RValue* args, int32_t value) {
    if (CGrid* g = GetGrid(ArgInt(args[0]))) g->SetCell(ArgInt(args[1]), ArgInt(args[2]), value);
}
void GridClearCell(CInstance*, CInstance*, int, RValue* args, RValue&) {
    GridSetCell(args, kCellFree);
}
void GridAddCell(CInstance*, CInstance*, int, RValue* args, RValue&) {
    GridSetCell(args, kCellForbidden);
}
// The four numbers are handed on unsorted and unclipped, so what a reversed or outlying rectangle
// does is decided by SetRectangle.
void GridSetRectangle(RValue* args, int32_t value) {
    if (CGrid* g = GetGrid(ArgInt(args[0])))
        g->SetRectangle(ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]), value);
}
void GridClearRectangle(CInstance*, CInstance*, int, RValue* args, RValue&) {
    GridSetRectangle(args, kCellFree);
}
void GridAddRectangle(CInstance*, CInstance*, int, RValue* args, RValue&) {
    GridSetRectangle(args, kCellForbidden);
}

// Marks instances on the grid, chosen by argument 1: the caller, the other instance of the event,
// or whatever VisitTarget finds for the number. The grid is looked up first, so without one no
// instance is visited.
void GridAddInstances(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    CGrid* g = GetGrid(ArgInt(args[0]));
    if (!g) return;
    const int32_t obj = ArgInt(args[1]);
    const bool precise = ArgFlag(args[2]);
    // These two targets depend on who is calling, and VisitTarget is given only the number, so
    // they are resolved here from `self` and `other`.
    if (obj == kTargetSelf || obj == kTargetOther) {
        CInstance* inst = obj == kTargetSelf ? self : other;
        // Either pointer may be null, and an instance already destroyed or deactivated must not
        // block cells.
        if (inst && !inst->destroyed && !inst->deactivated) g->AddInstance(*inst, precise);
        return;
    }
    VisitTarget(obj, [&](CInstance& inst) {
        g->AddInstance(inst, precise);
        return false;
    });
}

void GridPath(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    CPath* path = TargetPath(args[1]);
    // The grid is looked up only once the path exists, so a missing path is reported first. If
    // either is missing, `result` is not written and no search runs.
    CGrid* g = path ? GetGrid(ArgInt(args[0])) : nullptr;
    if (g)
        ResultFlag(result, g->FindPath(*path, ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4]),
                                       ArgReal(args[5]), ArgFlag(args[6])));
}

void GridDraw(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const CGrid* g = GetGrid(ArgInt(args[0]));
    if (!g) return;
    for (int32_t h = 0; h < g->HCells(); ++h)
        for (int32_t v = 0; v < g->VCells(); ++v) {
            // Converting before multiplying keeps the sum out of 32-bit arithmetic, where cell
            // 50000 at width 50000 would overflow. With left 10 and width 16, cell 2 runs from 42
            // to 58, and 58 is where cell 3 begins.
            const double x = double(g->Left()) + double(h) * g->CellWidth();
            const double y = double(g->Top()) + double(v) * g->CellHeight();
            // Any value other than kCellForbidden is drawn in the free colour.
            const int32_t c =
                g->Cell(h, v) == kCellForbidden ? kGridForbiddenColor : kGridFreeColor;
            DrawRectangleColor(x, y, x + g->CellWidth(), y + g->CellHeight(), c, c, c, c, false);
        }
}

// Ties each script name to its function. The functions read their arguments by fixed index and
// ignore the count they are passed, so a call must supply as many as the highest index used, such
// as seven for `mp_grid_path`. A new function needs a row here to be part of the table
// PlanningBindings returns.
constexpr RFunctionBinding kBindings[] = {
    {"mp_linear_step", LinearStepFn},
    {"mp_linear_path", LinearPathFn},
    {"mp_linear_step_object", LinearStepObject},
    {"mp_linear_path_object", LinearPathObject},
    {"mp_potential_settings", PotentialSettingsFn},
    {"mp_potential_step", PotentialStepFn},
    {"mp_potential_path", PotentialPathFn},
    {"mp_potential_step_object", PotentialStepObject},
    {"mp_potential_path_object", PotentialPathObject},
    {"mp_grid_create", GridCreate},
    {"mp_grid_destroy", GridDestroy},
    {"mp_grid_clear_all", GridClearAll},
    {"mp_grid_clear_cell", GridClearCell},
    {"mp_grid_clear_rectangle", GridClearRectangle},
    {"mp_grid_add_cell", GridAddCell},
    {"mp_grid_add_rectangle", GridAddRectangle},
    {"mp_grid_add_instances", GridAddInstances},
    {"mp_grid_path", GridPath},
    {"mp_grid_draw", GridDraw},
};

}  // namespace

// The array has static storage, so it remains valid after this returns.
RBindingTable PlanningBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
