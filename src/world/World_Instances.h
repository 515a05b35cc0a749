// The instances as the rest of the system sees them: the executor's view of the
// world (owner values to instances), creating and destroying instances for QSL
// and actions, and the temporary instance that room and library code runs with.
#pragma once

#include <cstdint>

namespace qr {

class CInstance;

/// Installs the running game's instance world into the executor.
void InstallInstanceWorld();

/// Adds an instance of `object` at (x, y) to the running room and performs its
/// create event. Returns the new instance; null after reporting
/// "Creating instance for non-existing object: N".
CInstance* CreateInstance(int32_t object, double x, double y);
/// Performs the destroy event, then marks the instance destroyed.
void DestroyInstance(CInstance* inst);

/// An instance with id 0 of object 0 at (0, 0), in no list.
CInstance* MakeTemporaryInstance();
void FreeTemporaryInstance(CInstance* inst);

}  // namespace qr
