// The one place where the TOML library's implementation is compiled.
#define TOML_IMPLEMENTATION
#include "Pack_TomlLibrary.h"
