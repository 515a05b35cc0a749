#include "world/Room_Run.h"

#include <algorithm>

#include "data/Game_Data.h"
#include "world/Collision_Grid.h"

namespace qr {

// An index without a resource gives an empty state, not null. Creation codes are only stored on
// the instances here, not run.
std::unique_ptr<CRoomState> CRoomState::FromResource(int32_t index) {
    auto state = std::make_unique<CRoomState>();
    const CRoom* source = Game().rooms.Get(index);
    if (!source) return state;
    state->room = *source;
    state->room.instances.clear();
    for (const RRoomInstance& placed : source->instances) {
        auto inst = std::make_unique<CInstance>();
        inst->Create(placed.id, placed.x, placed.y, placed.object);
        inst->creation_code = placed.creationCode;
        state->Adopt(std::move(inst));
    }
    return state;
}

CInstance* CRoomState::AddInstance(int32_t object, double x, double y) {
    auto inst = std::make_unique<CInstance>();
    inst->Create(NewInstanceId(Game()), x, y, object);
    return Adopt(std::move(inst));
}

CInstance* CRoomState::Adopt(std::unique_ptr<CInstance> inst) {
    CInstance* raw = inst.get();
    // The list grows by a share of its size: growing it by a few places at a
    // time made creating n instances cost n * n / 10 moves.
    m_active.push_back(std::move(inst));
    raw->place.active = int32_t(m_active.size() - 1);
    // An instance that was already destroyed when it joins may have had its mark counted earlier,
    // so the counter alone would not show it; kWalkNext forces the next RemoveDestroyed to walk.
    if (raw->destroyed) m_destroyMarksSeen = kWalkNext;
    Index(raw);
    CollisionGridAdded(*this, *raw);
    return raw;
}

// The instance stays out of the id map and the object lists. Its `deactivated` flag must be set,
// or the next ApplyActivation moves it to the active list.
void CRoomState::AdoptInactive(std::unique_ptr<CInstance> inst) {
    inst->Pin();
    m_inactive.push_back(std::move(inst));
}

void CRoomState::SettleInstances() {
    for (const auto& i : m_active) i->Settle();
}

void CRoomState::PinInstances() {
    for (const auto& i : m_active) i->Pin();
}

void CRoomState::UnpinInstances() {
    for (const auto& i : m_active) i->Unpin();
}

void CRoomState::Reidentify(CInstance* inst, int32_t previousId) {
    m_byId.EraseIf(previousId, inst);
    m_byId.Set(inst->id, inst);
}

// Adds the instance to its object's exact list and to the family lists of the
// object and every ancestor.
void CRoomState::Index(CInstance* inst) {
    static int64_t order = 0;
    inst->place.order = ++order;
    inst->place.exact = -1;
    m_byId.Set(inst->id, inst);
    const auto& objects = Game().objects;
    const size_t n = size_t(std::max(objects.Count(), 0));
    if (m_exact.size() != n) m_exact.resize(n);
    if (m_family.size() != n) m_family.resize(n);
    int32_t obj = inst->object_index;
    if (obj < 0 || size_t(obj) >= n) return;
    inst->place.exact = int32_t(m_exact[size_t(obj)].size());
    m_exact[size_t(obj)].push_back(inst);
    // A parent loop in damaged data must not hang: a chain visits each object once.
    for (size_t guard = 0; obj >= 0 && size_t(obj) < n && guard < n; ++guard) {
        const CObject* o = objects.Get(obj);
        if (!o) break;
        m_family[size_t(obj)].push_back(inst);
        obj = o->parent;
    }
}

void CRoomState::Rebuild() {
    m_exact.clear();
    m_family.clear();
    m_byId.Clear();
    m_version = NextListsVersion();
    NumberActive();
    for (const auto& inst : m_active) Index(inst.get());
}

void CRoomState::NumberActive() {
    for (size_t i = 0; i < m_active.size(); ++i) m_active[i]->place.active = int32_t(i);
}

uint64_t CRoomState::NextListsVersion() {
    static uint64_t version = 0;
    return ++version;
}

void CRoomState::RemoveDestroyed() {
    const uint64_t marks = CInstance::DestroyMarks();
    if (marks == m_destroyMarksSeen) return;
    m_destroyMarksSeen = marks;
    const size_t before = m_active.size();
    std::erase_if(m_active, [](const std::unique_ptr<CInstance>& i) { return i->destroyed; });
    // The erase has freed instances that the raw pointer lists still name, so the rebuild must
    // come before any lookup. When nothing was erased, the lists and their version stay as they
    // are.
    if (m_active.size() != before) Rebuild();
}

void CRoomState::ApplyActivation() {
    const bool toDeactivate =
        std::any_of(m_active.begin(), m_active.end(), [](const auto& i) { return i->deactivated; });
    const bool toActivate = std::any_of(m_inactive.begin(), m_inactive.end(),
                                        [](const auto& i) { return !i->deactivated; });
    if (!toDeactivate && !toActivate) return;
    std::vector<std::unique_ptr<CInstance>> stillInactive;
    for (auto& i : m_inactive) {
        if (!i->deactivated) i->Unpin();
        (i->deactivated ? stillInactive : m_active).push_back(std::move(i));
    }
    m_inactive = std::move(stillInactive);
    std::vector<std::unique_ptr<CInstance>> stillActive;
    for (auto& i : m_active) {
        if (i->deactivated) i->Pin();
        (i->deactivated ? m_inactive : stillActive).push_back(std::move(i));
    }
    m_active = std::move(stillActive);
    m_destroyMarksSeen = kWalkNext;  // an instance may have come back destroyed
    Rebuild();
}

namespace {

// Insertion sort by decreasing depth that leaves equal depths in their order;
// nothing moves when the list is already in order (the usual case).
// Returns whether anything moved.
template <class T, class Depth>
bool SortDecreasing(std::vector<T>& list, Depth depth) {
    bool sorted = true;
    for (size_t i = 1; i < list.size() && sorted; ++i)
        sorted = !(depth(list[i]) > depth(list[i - 1]));
    if (sorted) return false;
    std::stable_sort(list.begin(), list.end(),
                     [&](const T& a, const T& b) { return depth(a) > depth(b); });
    return true;
}

}  // namespace

void CRoomState::SortByDepth() {
    if (SortDecreasing(m_active, [](const std::unique_ptr<CInstance>& i) { return i->depth; }))
        NumberActive();
}

void CRoomState::SortTiles() {
    SortDecreasing(room.tiles, [](const RTile& t) { return t.depth; });
}

}  // namespace qr
