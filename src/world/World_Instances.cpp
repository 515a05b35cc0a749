/*
 * Resolves the executor's owner values to instances of the running room, and creates, destroys and
 * lends instances. Lookups go through RunningRoom(), so while no room runs they work on an empty
 * room state instead of a null pointer. A room instance is added first, performs its events, and
 * is later only marked destroyed, whereas a temporary one is in no list and must be freed by its
 * taker.
 */
#include "world/World_Instances.h"

#include <string>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Code_Instance.h"
#include "world/Event_Main.h"
#include "world/World_State.h"

namespace qr {

namespace {

constexpr int32_t kOwnerAll = -3;
constexpr int32_t kFirstInstanceId = 100000;

class CGameWorld final : public IInstanceWorld {
public:
    CVariableList& Variables(CInstance* inst) override { return inst->locals; }
    bool IsDestroyed(CInstance* inst) override { return inst->destroyed; }
    CInstance* FindById(int32_t id) override { return RunningRoom().FindById(id); }
    // Appends to `out` without clearing it. An instance id such as 100001 matches neither branch
    // and adds nothing; FindById handles ids.
    void Collect(int32_t owner, std::vector<CInstance*>& out) override {
        CRoomState& room = RunningRoom();
        if (owner == kOwnerAll) {
            const int32_t n = room.InstanceCount();
            for (int32_t i = 0; i < n; ++i) out.push_back(room.InstanceAt(i));
        } else if (owner >= 0 && owner < kFirstInstanceId) {
            const int32_t n = room.FamilyInstanceCount(owner);
            for (int32_t i = 0; i < n; ++i) out.push_back(room.FamilyInstanceAt(owner, i));
        }
    }
    CInstance* MakeTemporary() override { return MakeTemporaryInstance(); }
    void FreeTemporary(CInstance* inst) override { FreeTemporaryInstance(inst); }
};

}  // namespace

void InstallInstanceWorld() {
    // Static, because the executor keeps using the pointer after this returns.
    static CGameWorld world;
    SetInstanceWorld(&world);
}

CInstance* CreateInstance(int32_t object, double x, double y) {
    if (!Game().objects.Exists(object)) {
        ReportRuntimeError("Creating instance for non-existing object: " + std::to_string(object),
                           false);
        return nullptr;
    }
    CInstance* inst = RunningRoom().AddInstance(object, x, y);
    // The create event may destroy its own instance, so the one returned can already be marked
    // destroyed.
    PerformEvent(inst, inst, EV_CREATE, 0);
    return inst;
}

void DestroyInstance(CInstance* inst) {
    if (!inst) return;
    PerformEvent(inst, inst, EV_DESTROY, 0);
    // Marked only afterwards, so the destroy event still runs on an instance that counts as
    // existing.
    inst->MarkDestroyed();
}

CInstance* MakeTemporaryInstance() {
    auto* inst = new CInstance();
    inst->Create(0, 0, 0, 0);
    return inst;
}

void FreeTemporaryInstance(CInstance* inst) {
    delete inst;
}

}  // namespace qr
