// What the executor needs from the game world: the variable store of an
// instance and the instances an owner value names. The world implements this
// interface and installs it at start-up; the language never sees CInstance.
#pragma once

#include <cstdint>
#include <vector>

namespace qr {

class CInstance;
class CVariableList;

class IInstanceWorld {
public:
    virtual ~IInstanceWorld() = default;
    /// The instance's own variable store (lives as long as the instance).
    virtual CVariableList& Variables(CInstance* inst) = 0;
    virtual bool IsDestroyed(CInstance* inst) = 0;
    /// The instance with this id (100000 and up), destroyed or not; null if none.
    virtual CInstance* FindById(int32_t id) = 0;
    /// Appends the instances `owner` names, in list order, destroyed ones
    /// included: -3 every instance of the instance list, 0..99999 the
    /// instances of that object. Callers skip destroyed ones as they go.
    virtual void Collect(int32_t owner, std::vector<CInstance*>& out) = 0;
    /// A plain instance for evaluating constant values; freed with FreeTemporary.
    virtual CInstance* MakeTemporary() = 0;
    virtual void FreeTemporary(CInstance* inst) = 0;
};

/// Installs the world (null restores the empty world: no instances at all).
void SetInstanceWorld(IInstanceWorld* world);
IInstanceWorld& InstanceWorld();

}  // namespace qr
