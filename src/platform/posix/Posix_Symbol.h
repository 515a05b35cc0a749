// Looking up a call of a library opened at run time with dlopen.
#pragma once

#include <dlfcn.h>

namespace qr {

/// Sets `to` to the library's function `name`; false when it has none.
template <class F>
bool FindSymbol(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(library, name));
    return to != nullptr;
}

}  // namespace qr
