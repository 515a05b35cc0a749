// The Data structures family: stacks, queues, lists, maps, priority queues and
// grids referred to by small ids, one table per kind. The handlers convert the
// arguments and call the containers of DS_Sequence, DS_Map and DS_Grid.
#include <algorithm>
#include <memory>
#include <vector>

#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "library/DS_Grid.h"
#include "library/DS_Map.h"
#include "library/DS_Sequence.h"
#include "library/Function_Families.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Texts handed to ReportRuntimeError. The handlers are written to carry on after a report: they
// skip the operation, and apart from GridCreate they leave the result as it was on entry.
constexpr const char* kNoStructure = "Data structure with index does not exist.";
constexpr const char* kDamagedString = "Data structure string is damaged.";
constexpr const char* kGridTooLarge = "Not enough memory for a grid of that size.";

// Positions and coordinates: rounded, and held well inside the int64 range so
// that offsets added to them cannot overflow.
int64_t Pos(const RValue& v) {
    // The limit is 2^48, so an integer of 2^60 becomes 2^48 and -2^60 becomes -2^48. This leaves
    // room for sums of many positions, but not for products: 2^48 times 2^48 does not fit in an
    // int64, so code that multiplies two positions needs its own check.
    constexpr int64_t kLimit = int64_t(1) << 48;
    return std::clamp<int64_t>(RealToInt64(v.Real()), -kLimit, kLimit);
}

// The containers of one kind. An id is a slot; destroying leaves a hole that
// the next create fills (lowest first).
template <class T>
class CTable {
public:
    // Takes ownership and returns the id. With ids 0, 1 and 2 in use, destroying 1 makes the next
    // create return 1, and the one after that 3. An id kept by the game after a destroy may
    // therefore name a newer container. The search for a hole is linear in the number of slots.
    int64_t Add(std::unique_ptr<T> c) {
        auto hole = std::find(m_slots.begin(), m_slots.end(), nullptr);
        if (hole != m_slots.end()) {
            *hole = std::move(c);
            return hole - m_slots.begin();
        }
        m_slots.push_back(std::move(c));
        return int64_t(m_slots.size()) - 1;
    }
    // The container an id names, or null after reporting that it does not exist.
    T* Find(const RValue& id) {
        // The order of the tests matters: the sign is checked before the cast to unsigned, and the
        // range before the slot is read. The returned pointer is borrowed from the table. It
        // survives later calls to Add, since growing the vector moves the owning pointers and not
        // the containers, but it dangles once the id is destroyed.
        const int64_t i = RealToInt64(id.Real());
        if (i < 0 || uint64_t(i) >= m_slots.size() || !m_slots[size_t(i)]) {
            ReportRuntimeError(kNoStructure, false);
            return nullptr;
        }
        return m_slots[size_t(i)].get();
    }
    // Find does the validation, so destroying the same id twice reports an error the second time
    // unless the slot has been filled again. The slot is emptied, not erased, because erasing
    // would shift every higher id.
    void Destroy(const RValue& id) {
        if (Find(id)) m_slots[size_t(RealToInt64(id.Real()))].reset();
    }

private:
    // Indexed by id. A null entry is a free slot, and the vector never shrinks.
    std::vector<std::unique_ptr<T>> m_slots;
};

template <class T>
CTable<T>& TableOf() {
    // Each container type gets its own static table, built on first use. Ids are therefore unique
    // only within a kind: the first stack and the first list both have id 0, and a list id given
    // to a stack function picks whatever stack sits in that slot.
    static CTable<T> table;
    return table;
}

// The common entry of the handlers below. A null return means the error has already been reported,
// so callers just stop and must not report it again.
template <class T>
T* Get(const RValue& id) {
    return TableOf<T>().Find(id);
}

// Handlers shared by the kinds ---------------------------------------------------

template <class T>
void Create(CInstance*, CInstance*, int, RValue*, RValue& r) {
    // Needs a container that can be built without arguments and used as it is. Grids need a size
    // first and go through GridCreate instead.
    r.SetReal(double(TableOf<T>().Add(std::make_unique<T>())));
}
template <class T>
void Destroy(CInstance*, CInstance*, int, RValue* a, RValue&) {
    TableOf<T>().Destroy(a[0]);
}
// Bound for the kinds whose Clear takes no argument; a grid is cleared to a value, by GridClear.
template <class T>
void Clear(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (T* c = Get<T>(a[0])) c->Clear();
}
// a[0] is the destination and a[1] the source. The destination is looked up first, so when both
// ids are bad only one error is reported. Copying a container onto itself is skipped.
template <class T>
void Copy(CInstance*, CInstance*, int, RValue* a, RValue&) {
    T* to = Get<T>(a[0]);
    if (!to) return;
    const T* from = Get<T>(a[1]);
    if (from && from != to) *to = *from;
}
// Templates are instantiated only for the kinds named in the binding table, so CDS_Grid, which is
// not bound here, does not need a Size method.
template <class T>
void Size(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (T* c = Get<T>(a[0])) r.SetReal(double(c->Size()));
}
// Answers with the reals 1 and 0, as the other yes-or-no handlers here do.
template <class T>
void Empty(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (T* c = Get<T>(a[0])) r.SetReal(c->Size() == 0 ? 1 : 0);
}
// The container's type selects the WriteDSString overload, as it does for ReadDSString in the
// handler below.
template <class T>
void Write(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (T* c = Get<T>(a[0])) r.SetString(WriteDSString(*c));
}
// A string of another kind is ignored; one that is damaged is reported. Either
// way the container keeps its contents.
template <class T>
void Read(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // When the id is bad, the && stops before the string is looked at, so there is one report and
    // not two.
    T* c = Get<T>(a[0]);
    if (c && ReadDSString(*c, ArgText(a[1])) == DSREAD_DAMAGED)
        ReportRuntimeError(kDamagedString, false);
}

// Takes no id: a[0] is the precision itself, so the setting is not tied to one container.
void SetPrecision(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SetDSPrecision(ArgReal(a[0]));
}

// Stacks and queues -------------------------------------------------------------

void StackPush(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The pattern of the simple handlers from here on: a[0] is the id, the arguments after it go
    // to the container as they are or through Pos, and a bad id ends the call after the report
    // made by Get.
    if (CDS_Stack* s = Get<CDS_Stack>(a[0])) s->Push(a[1]);
}
// Emptiness is not tested here; the result is whatever Pop returns, so the answer for an empty
// stack is decided in the container. The same holds for the other reading handlers of stacks and
// queues.
void StackPop(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Stack* s = Get<CDS_Stack>(a[0])) r = s->Pop();
}
void StackTop(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Stack* s = Get<CDS_Stack>(a[0])) r = s->Top();
}
void QueueEnqueue(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_Queue* q = Get<CDS_Queue>(a[0])) q->Enqueue(a[1]);
}
void QueueDequeue(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Queue* q = Get<CDS_Queue>(a[0])) r = q->Dequeue();
}
void QueueHead(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Queue* q = Get<CDS_Queue>(a[0])) r = q->Head();
}
void QueueTail(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Queue* q = Get<CDS_Queue>(a[0])) r = q->Tail();
}

// Lists -------------------------------------------------------------------------

void ListAdd(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_List* l = Get<CDS_List>(a[0])) l->Add(a[1]);
}
// Only the position passes through Pos; the value stays an RValue. Pos does not check against the
// list's length, so negative and too large positions reach the list, here and in the other
// handlers that take a position.
void ListInsert(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_List* l = Get<CDS_List>(a[0])) l->Insert(Pos(a[1]), a[2]);
}
void ListReplace(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_List* l = Get<CDS_List>(a[0])) l->Replace(Pos(a[1]), a[2]);
}
void ListDelete(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_List* l = Get<CDS_List>(a[0])) l->Delete(Pos(a[1]));
}
// Gives a position, so the result is always set as a real; ListFindValue goes the other way and
// passes on the stored RValue with its own type.
void ListFindIndex(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_List* l = Get<CDS_List>(a[0])) r.SetReal(double(l->FindIndex(a[1])));
}
void ListFindValue(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_List* l = Get<CDS_List>(a[0])) r = l->FindValue(Pos(a[1]));
}
// a[1] is read as a flag and not as a position, so it does not go through Pos.
void ListSort(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_List* l = Get<CDS_List>(a[0])) l->Sort(ArgFlag(a[1]));
}
void ListShuffle(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_List* l = Get<CDS_List>(a[0])) l->Shuffle();
}

// Maps --------------------------------------------------------------------------

void MapAdd(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The key a[1] and the value a[2] are both handed on as RValues. Unlike list positions, keys
    // must not go through Pos, which would round them and merge keys such as 1.2 and 1.3.
    if (CDS_Map* m = Get<CDS_Map>(a[0])) m->Add(a[1], a[2]);
}
void MapReplace(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) m->Replace(a[1], a[2]);
}
void MapDelete(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) m->Delete(a[1]);
}
void MapExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) r.SetReal(m->Exists(a[1]) ? 1 : 0);
}
void MapFindValue(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) r = m->FindValue(a[1]);
}
// Stepping is by key: the game passes the key it stands on and gets its neighbour. No cursor is
// kept between calls here, so a walk's state is just the last key returned.
void MapFindPrevious(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) r = m->FindPrevious(a[1]);
}
void MapFindNext(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) r = m->FindNext(a[1]);
}
void MapFindFirst(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) r = m->FindFirst();
}
void MapFindLast(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Map* m = Get<CDS_Map>(a[0])) r = m->FindLast();
}

// Priority queues ---------------------------------------------------------------

void PriorityAdd(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // a[1] is the entry that the handlers below look up by, and a[2] its priority. Keep this order
    // in step with PriorityChangePriority, which passes its arguments the same way.
    if (CDS_Priority* p = Get<CDS_Priority>(a[0])) p->Add(a[1], a[2]);
}
void PriorityChangePriority(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_Priority* p = Get<CDS_Priority>(a[0])) p->ChangePriority(a[1], a[2]);
}
void PriorityFindPriority(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Priority* p = Get<CDS_Priority>(a[0])) r = p->FindPriority(a[1]);
}
void PriorityDeleteValue(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_Priority* p = Get<CDS_Priority>(a[0])) p->DeleteValue(a[1]);
}
// One body serves four functions: kMax picks the end of the queue and kRemove whether the entry is
// taken out. <false, true> is ds_priority_delete_min and <true, false> is ds_priority_find_max.
// The deleting forms also return what they removed.
template <bool kMax, bool kRemove>
void PriorityExtreme(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    CDS_Priority* p = Get<CDS_Priority>(a[0]);
    if (!p) return;
    if (kRemove)
        r = kMax ? p->DeleteMax() : p->DeleteMin();
    else
        r = kMax ? p->FindMax() : p->FindMin();
}

// Grids -------------------------------------------------------------------------

void GridCreate(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    // The grid is sized before it enters the table. If Resize refuses, the unique_ptr frees the
    // grid and no slot is used up.
    auto grid = std::make_unique<CDS_Grid>();
    if (!grid->Resize(Pos(a[0]), Pos(a[1]))) {
        ReportRuntimeError(kGridTooLarge, false);
        // Find rejects negative ids, so -1 can never name a grid, and a game that uses it anyway
        // gets the usual error.
        r.SetReal(-1);
        return;
    }
    r.SetReal(double(TableOf<CDS_Grid>().Add(std::move(grid))));
}
// The && keeps a missing grid from also being reported as too large. The id stays the same
// whatever the outcome.
void GridResize(CInstance*, CInstance*, int, RValue* a, RValue&) {
    CDS_Grid* g = Get<CDS_Grid>(a[0]);
    if (g && !g->Resize(Pos(a[1]), Pos(a[2]))) ReportRuntimeError(kGridTooLarge, false);
}
void GridWidth(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) r.SetReal(double(g->Width()));
}
void GridHeight(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) r.SetReal(double(g->Height()));
}
// Takes the fill value from a[1], which is why grids do not use the shared Clear.
void GridClear(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) g->Clear(a[1]);
}
// Pos rounds and clamps the coordinates but does not know the grid's size, so cells outside it are
// left for Get to deal with.
void GridGet(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) r = g->Get(Pos(a[1]), Pos(a[2]));
}
void GridShuffle(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) g->Shuffle();
}

// (id, x, y, value)
template <EGridOp kOp>
void GridCell(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The operation is a template argument because a binding holds a plain handler with no room
    // for extra data; set, add and multiply each get their own instance.
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) g->Apply(kOp, Pos(a[1]), Pos(a[2]), a[3]);
}

RGridRect RegionOf(const CDS_Grid& g, const RValue* a) {
    // The pointer must stand at x1, not at the id, so callers pass a + 1. Four values are read
    // from there: RegionOf's a[3] is the handler's a[4].
    return g.Region(Pos(a[0]), Pos(a[1]), Pos(a[2]), Pos(a[3]));
}

// (id, x1, y1, x2, y2, value)
template <EGridOp kOp>
void GridRegion(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // After the id and four corners the value is at a[5]. The grid itself builds the rectangle, so
    // its Region method sees the raw corners.
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) g->ApplyRegion(kOp, RegionOf(*g, a + 1), a[5]);
}
// (id, xm, ym, r, value)
template <EGridOp kOp>
void GridDisk(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The centre and radius are read as reals and not through Pos, so a disk may be centred
    // between cells or have a radius such as 1.5.
    if (CDS_Grid* g = Get<CDS_Grid>(a[0]))
        g->ApplyDisk(kOp, ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), a[4]);
}
// (id, source, x1, y1, x2, y2, xpos, ypos)
template <EGridOp kOp>
void GridGridRegion(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The destination is resolved before the source, as in Copy, but there is no test for the two
    // being equal, so ApplyGrid can be given the same grid as both target and source.
    CDS_Grid* g = Get<CDS_Grid>(a[0]);
    if (!g) return;
    const CDS_Grid* source = Get<CDS_Grid>(a[1]);
    if (source)
        g->ApplyGrid(kOp, *source, Pos(a[2]), Pos(a[3]), Pos(a[4]), Pos(a[5]), Pos(a[6]),
                     Pos(a[7]));
}
// (id, x1, y1, x2, y2)
template <EGridQuery kQuery>
void GridQuery(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    // Shares the corner layout of GridRegion but takes no value, so a[4] is the last argument
    // read.
    if (CDS_Grid* g = Get<CDS_Grid>(a[0])) r.SetReal(g->QueryRegion(kQuery, RegionOf(*g, a + 1)));
}
// (id, xm, ym, r)
template <EGridQuery kQuery>
void GridDiskQuery(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CDS_Grid* g = Get<CDS_Grid>(a[0]))
        r.SetReal(g->QueryDisk(kQuery, ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3])));
}

// Picks which part of a search result a handler returns; used as a template argument below.
enum EFind { FIND_EXISTS, FIND_X, FIND_Y };

// Whether the search found a cell, or the cell's x or y (0 when none).
double FindResult(EFind what, bool found, int64_t x, int64_t y) {
    if (what == FIND_EXISTS) return found ? 1 : 0;
    // A 0 is also a valid coordinate, so the x and y functions cannot tell "not found" from column
    // or row 0. Only the FIND_EXISTS form answers that.
    if (!found) return 0;
    return double(what == FIND_X ? x : y);
}

// (id, x1, y1, x2, y2, value)
template <EFind kWhat>
void GridValue(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    CDS_Grid* g = Get<CDS_Grid>(a[0]);
    if (!g) return;
    // Filled by the search through references. The exists, x and y functions each run the whole
    // search again, so a game asking for all three pays for it three times.
    int64_t x = 0, y = 0;
    const bool found = g->FindInRegion(RegionOf(*g, a + 1), a[5], x, y);
    r.SetReal(FindResult(kWhat, found, x, y));
}
// (id, xm, ym, r, value)
template <EFind kWhat>
void GridValueDisk(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    CDS_Grid* g = Get<CDS_Grid>(a[0]);
    if (!g) return;
    int64_t x = 0, y = 0;
    // The value is at a[4] here and not at a[5], since a disk takes three numbers where a
    // rectangle takes four.
    const bool found = g->FindInDisk(ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), a[4], x, y);
    r.SetReal(FindResult(kWhat, found, x, y));
}

// Maps each name the game calls to its handler. The template arguments choose the container kind
// or the operation, and nothing checks them against the name, so a new row needs both to be right.
// Functions whose arguments are laid out differently, such as the rectangle and disk forms, must
// not share a handler.
constexpr RFunctionBinding kBindings[] = {
    {"ds_set_precision", SetPrecision},
    {"ds_stack_create", Create<CDS_Stack>},
    {"ds_stack_destroy", Destroy<CDS_Stack>},
    {"ds_stack_clear", Clear<CDS_Stack>},
    {"ds_stack_copy", Copy<CDS_Stack>},
    {"ds_stack_size", Size<CDS_Stack>},
    {"ds_stack_empty", Empty<CDS_Stack>},
    {"ds_stack_push", StackPush},
    {"ds_stack_pop", StackPop},
    {"ds_stack_top", StackTop},
    {"ds_stack_write", Write<CDS_Stack>},
    {"ds_stack_read", Read<CDS_Stack>},
    {"ds_queue_create", Create<CDS_Queue>},
    {"ds_queue_destroy", Destroy<CDS_Queue>},
    {"ds_queue_clear", Clear<CDS_Queue>},
    {"ds_queue_copy", Copy<CDS_Queue>},
    {"ds_queue_size", Size<CDS_Queue>},
    {"ds_queue_empty", Empty<CDS_Queue>},
    {"ds_queue_enqueue", QueueEnqueue},
    {"ds_queue_dequeue", QueueDequeue},
    {"ds_queue_head", QueueHead},
    {"ds_queue_tail", QueueTail},
    {"ds_queue_write", Write<CDS_Queue>},
    {"ds_queue_read", Read<CDS_Queue>},
    {"ds_list_create", Create<CDS_List>},
    {"ds_list_destroy", Destroy<CDS_List>},
    {"ds_list_clear", Clear<CDS_List>},
    {"ds_list_copy", Copy<CDS_List>},
    {"ds_list_size", Size<CDS_List>},
    {"ds_list_empty", Empty<CDS_List>},
    {"ds_list_add", ListAdd},
    {"ds_list_insert", ListInsert},
    {"ds_list_replace", ListReplace},
    {"ds_list_delete", ListDelete},
    {"ds_list_find_index", ListFindIndex},
    {"ds_list_find_value", ListFindValue},
    {"ds_list_sort", ListSort},
    {"ds_list_shuffle", ListShuffle},
    {"ds_list_write", Write<CDS_List>},
    {"ds_list_read", Read<CDS_List>},
    {"ds_map_create", Create<CDS_Map>},
    {"ds_map_destroy", Destroy<CDS_Map>},
    {"ds_map_clear", Clear<CDS_Map>},
    {"ds_map_copy", Copy<CDS_Map>},
    {"ds_map_size", Size<CDS_Map>},
    {"ds_map_empty", Empty<CDS_Map>},
    {"ds_map_add", MapAdd},
    {"ds_map_replace", MapReplace},
    {"ds_map_delete", MapDelete},
    {"ds_map_exists", MapExists},
    {"ds_map_find_value", MapFindValue},
    {"ds_map_find_previous", MapFindPrevious},
    {"ds_map_find_next", MapFindNext},
    {"ds_map_find_first", MapFindFirst},
    {"ds_map_find_last", MapFindLast},
    {"ds_map_write", Write<CDS_Map>},
    {"ds_map_read", Read<CDS_Map>},
    {"ds_priority_create", Create<CDS_Priority>},
    {"ds_priority_destroy", Destroy<CDS_Priority>},
    {"ds_priority_clear", Clear<CDS_Priority>},
    {"ds_priority_copy", Copy<CDS_Priority>},
    {"ds_priority_size", Size<CDS_Priority>},
    {"ds_priority_empty", Empty<CDS_Priority>},
    {"ds_priority_add", PriorityAdd},
    {"ds_priority_change_priority", PriorityChangePriority},
    {"ds_priority_find_priority", PriorityFindPriority},
    {"ds_priority_delete_value", PriorityDeleteValue},
    {"ds_priority_delete_min", PriorityExtreme<false, true>},
    {"ds_priority_find_min", PriorityExtreme<false, false>},
    {"ds_priority_delete_max", PriorityExtreme<true, true>},
    {"ds_priority_find_max", PriorityExtreme<true, false>},
    {"ds_priority_write", Write<CDS_Priority>},
    {"ds_priority_read", Read<CDS_Priority>},
    {"ds_grid_create", GridCreate},
    {"ds_grid_destroy", Destroy<CDS_Grid>},
    {"ds_grid_copy", Copy<CDS_Grid>},
    {"ds_grid_resize", GridResize},
    {"ds_grid_width", GridWidth},
    {"ds_grid_height", GridHeight},
    {"ds_grid_clear", GridClear},
    {"ds_grid_set", GridCell<GRIDOP_SET>},
    {"ds_grid_add", GridCell<GRIDOP_ADD>},
    {"ds_grid_multiply", GridCell<GRIDOP_MULTIPLY>},
    {"ds_grid_set_region", GridRegion<GRIDOP_SET>},
    {"ds_grid_add_region", GridRegion<GRIDOP_ADD>},
    {"ds_grid_multiply_region", GridRegion<GRIDOP_MULTIPLY>},
    {"ds_grid_set_disk", GridDisk<GRIDOP_SET>},
    {"ds_grid_add_disk", GridDisk<GRIDOP_ADD>},
    {"ds_grid_multiply_disk", GridDisk<GRIDOP_MULTIPLY>},
    {"ds_grid_set_grid_region", GridGridRegion<GRIDOP_SET>},
    {"ds_grid_add_grid_region", GridGridRegion<GRIDOP_ADD>},
    {"ds_grid_multiply_grid_region", GridGridRegion<GRIDOP_MULTIPLY>},
    {"ds_grid_get", GridGet},
    {"ds_grid_get_sum", GridQuery<GRIDQ_SUM>},
    {"ds_grid_get_max", GridQuery<GRIDQ_MAX>},
    {"ds_grid_get_min", GridQuery<GRIDQ_MIN>},
    {"ds_grid_get_mean", GridQuery<GRIDQ_MEAN>},
    {"ds_grid_get_disk_sum", GridDiskQuery<GRIDQ_SUM>},
    {"ds_grid_get_disk_max", GridDiskQuery<GRIDQ_MAX>},
    {"ds_grid_get_disk_min", GridDiskQuery<GRIDQ_MIN>},
    {"ds_grid_get_disk_mean", GridDiskQuery<GRIDQ_MEAN>},
    {"ds_grid_value_exists", GridValue<FIND_EXISTS>},
    {"ds_grid_value_x", GridValue<FIND_X>},
    {"ds_grid_value_y", GridValue<FIND_Y>},
    {"ds_grid_value_disk_exists", GridValueDisk<FIND_EXISTS>},
    {"ds_grid_value_disk_x", GridValueDisk<FIND_X>},
    {"ds_grid_value_disk_y", GridValueDisk<FIND_Y>},
    {"ds_grid_shuffle", GridShuffle},
    {"ds_grid_write", Write<CDS_Grid>},
    {"ds_grid_read", Read<CDS_Grid>},
};

}  // namespace

RBindingTable DataStructuresBindings() {
    // The table is a namespace-scope constant that lives as long as the program, so it can be
    // referred to after this returns.
    return {__FILE__, kBindings};
}

}  // namespace qr
