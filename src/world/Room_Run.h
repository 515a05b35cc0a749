// The room state: the run-time copy of a room with the instances living in it,
// kept in the active list, the inactive list, and per object the exact and
// family lists.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/Room_Class.h"
#include "world/Instance_Class.h"

namespace qr {

class CRoomState {
public:
    /// The room's fields (size, speed, caption, layers, views, tiles); its
    /// `instances` list stays empty: live instances are kept below.
    CRoom room;

    /// A copy of room resource `index` with its placed instances made live, in order.
    static std::unique_ptr<CRoomState> FromResource(int32_t index);

    /// Appends a new instance of `object` at (x, y) with the next instance id.
    /// Runs no event.
    CInstance* AddInstance(int32_t object, double x, double y);
    /// Appends an instance made elsewhere (room data, saved games).
    CInstance* Adopt(std::unique_ptr<CInstance> inst);

    int32_t InstanceCount() const { return int32_t(m_active.size()); }
    CInstance* InstanceAt(int32_t i) const {
        return i >= 0 && i < InstanceCount() ? m_active[size_t(i)].get() : nullptr;
    }
    int32_t ObjectInstanceCount(int32_t obj) const { return ListSize(m_exact, obj); }
    CInstance* ObjectInstanceAt(int32_t obj, int32_t k) const { return ListAt(m_exact, obj, k); }
    int32_t FamilyInstanceCount(int32_t obj) const { return ListSize(m_family, obj); }
    CInstance* FamilyInstanceAt(int32_t obj, int32_t k) const { return ListAt(m_family, obj, k); }
    /// The active instance with this id (the newest when several share it), or null.
    CInstance* FindById(int32_t id) const { return m_byId.Find(id); }
    /// After an id was copied into `inst`: FindById answers it for its new id
    /// and no longer for `previousId`.
    void Reidentify(CInstance* inst, int32_t previousId);

    int32_t InactiveCount() const { return int32_t(m_inactive.size()); }
    CInstance* InactiveAt(int32_t i) const { return m_inactive[size_t(i)].get(); }
    /// Appends an inactive instance (saved games).
    void AdoptInactive(std::unique_ptr<CInstance> inst);
    /// Settles the previous positions of every active instance (CInstance::Settle).
    void SettleInstances();
    /// While the room does not run its instances keep their previous
    /// positions: Pin when it stops, Unpin when it runs again.
    void PinInstances();
    void UnpinInstances();

    /// Builds the family lists again after objects' parents changed.
    void RegroupFamilies() { Rebuild(); }
    /// Frees every destroyed instance, keeping the order of the others. The
    /// list is walked only when some instance was marked destroyed since the
    /// last walk, or a destroyed one may have joined it.
    void RemoveDestroyed();
    /// Moves instances between the lists by their `deactivated` flags; an
    /// inactive instance is pinned (CInstance::Pin).
    void ApplyActivation();
    /// Stable sort of the active list by decreasing depth.
    void SortByDepth();
    /// Stable sort of the tiles by decreasing depth.
    void SortTiles();
    /// Changes whenever the lists are rebuilt (removal, activation); never
    /// repeats across room states.
    uint64_t ListsVersion() const { return m_version; }

private:
    using TLists = std::vector<std::vector<CInstance*>>;
    static int32_t ListSize(const TLists& l, int32_t obj) {
        return obj >= 0 && obj < int32_t(l.size()) ? int32_t(l[size_t(obj)].size()) : 0;
    }
    static CInstance* ListAt(const TLists& l, int32_t obj, int32_t k) {
        return k >= 0 && k < ListSize(l, obj) ? l[size_t(obj)][size_t(k)] : nullptr;
    }
    void Index(CInstance* inst);
    void Rebuild();
    void NumberActive();
    static uint64_t NextListsVersion();

    std::vector<std::unique_ptr<CInstance>> m_active;
    std::vector<std::unique_ptr<CInstance>> m_inactive;
    TLists m_exact;
    TLists m_family;
    // Instances by id: code names other instances by id in its inner loops.
    // Ids made at run time are dense from 100001, so they index a table;
    // others go to a map.
    class CIdIndex {
    public:
        CInstance* Find(int32_t id) const {
            const size_t i = size_t(uint32_t(id - kBase));
            if (i < m_dense.size()) return m_dense[i];
            if (i < kDenseLimit) return nullptr;
            auto it = m_sparse.find(id);
            return it == m_sparse.end() ? nullptr : it->second;
        }
        void Set(int32_t id, CInstance* inst) {
            const size_t i = size_t(uint32_t(id - kBase));
            if (i >= kDenseLimit) {
                m_sparse[id] = inst;
                return;
            }
            if (i >= m_dense.size()) m_dense.resize(i + 1, nullptr);
            m_dense[i] = inst;
        }
        void EraseIf(int32_t id, const CInstance* inst) {
            if (Find(id) != inst) return;
            const size_t i = size_t(uint32_t(id - kBase));
            if (i < kDenseLimit)
                m_dense[i] = nullptr;
            else
                m_sparse.erase(id);
        }
        void Clear() {
            m_dense.clear();
            m_sparse.clear();
        }

    private:
        static constexpr int32_t kBase = 100000;
        static constexpr size_t kDenseLimit = size_t(1) << 20;
        std::vector<CInstance*> m_dense;  // id kBase + i
        std::unordered_map<int32_t, CInstance*> m_sparse;
    };
    CIdIndex m_byId;
    uint64_t m_version = NextListsVersion();
    /// CInstance::DestroyMarks at the last walk of RemoveDestroyed; kWalkNext
    /// when a destroyed instance may have joined the active list since.
    static constexpr uint64_t kWalkNext = ~uint64_t(0);
    uint64_t m_destroyMarksSeen = kWalkNext;
};

}  // namespace qr
