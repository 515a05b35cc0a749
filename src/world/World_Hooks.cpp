/*
 * Holds the single hook table, created empty on first use.
 */
#include "world/World_Hooks.h"

namespace qr {

RWorldHooks& WorldHooks() {
    static RWorldHooks hooks;
    return hooks;
}

}  // namespace qr
