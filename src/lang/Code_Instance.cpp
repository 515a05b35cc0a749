#include "lang/Code_Instance.h"

#include <map>
#include <memory>

#include "lang/Variable_Class.h"

namespace qr {

namespace {

// The world before the game world is installed: no instances; temporary
// instances are opaque tokens that own a variable store each.
class CEmptyWorld final : public IInstanceWorld {
public:
    CVariableList& Variables(CInstance* inst) override { return m_stores[inst]; }
    bool IsDestroyed(CInstance*) override { return false; }
    CInstance* FindById(int32_t) override { return nullptr; }
    void Collect(int32_t, std::vector<CInstance*>&) override {}
    CInstance* MakeTemporary() override {
        auto token = std::make_unique<char>();
        auto* inst = reinterpret_cast<CInstance*>(token.get());
        m_tokens[inst] = std::move(token);
        return inst;
    }
    void FreeTemporary(CInstance* inst) override {
        m_stores.erase(inst);
        m_tokens.erase(inst);
    }

private:
    std::map<CInstance*, CVariableList> m_stores;
    std::map<CInstance*, std::unique_ptr<char>> m_tokens;
};

CEmptyWorld& EmptyWorld() {
    static CEmptyWorld world;
    return world;
}

IInstanceWorld* g_world = nullptr;

}  // namespace

void SetInstanceWorld(IInstanceWorld* world) {
    g_world = world;
}

IInstanceWorld& InstanceWorld() {
    return g_world ? *g_world : EmptyWorld();
}

}  // namespace qr
