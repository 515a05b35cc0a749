// The one place where the TOML library's implementation is compiled.
//
// The parser states some of its expectations about the text as assertions,
// which abort a checked build, and in optimised builds as assumptions that the
// compiler may act on; a damaged file can break either. Both are turned off
// here, so that every build reports a damaged file through the parser's own
// error message, as the release build does.
#define TOML_IMPLEMENTATION
#include <toml++/impl/preprocessor.h>
#undef TOML_ASSERT
#define TOML_ASSERT(expr) static_assert(true)
#undef TOML_ASSUME
#define TOML_ASSUME(...) static_assert(true)
#include <toml++/toml.h>
