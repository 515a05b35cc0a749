// Shared libraries and calls into them with a signature known only at run time:
// the layer under the game's external functions and the library files of its
// extension packages. Reals travel as doubles, strings as zero-terminated byte
// strings (the game's own bytes, no conversion); both calling conventions a game
// can name are the C convention here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qr::lib {

/// A loaded library; null for none.
using TLibrary = void*;

/// Loads the library file at `hostPath` (a host path, or a bare name that the
/// system's library search resolves). Null when it cannot load; `why` then says
/// why in words for the player (a Windows library, not a library, missing, ...).
TLibrary Load(const std::string& hostPath, std::string& why);
/// The address of an exported function; null when the library has none.
void* Symbol(TLibrary library, const std::string& name);
/// Unloads a library that Load returned (once per Load).
void Free(TLibrary library);

/// Whether the file's first bytes mark it as a Windows program or library.
bool IsWindowsBinary(const std::string& hostPath);

constexpr int kMaxExternalArguments = 16;

/// One argument or result: a real or a string.
enum EExternalKind : uint8_t { EXTERNAL_REAL = 0, EXTERNAL_STRING = 1 };

/// A call signature prepared once (when the game defines the function) and used
/// for every call through it.
class CExternalSignature {
public:
    /// `argc` 0..16 argument kinds, and the result's. False for a count beyond 16.
    bool Prepare(int argc, const EExternalKind* kinds, EExternalKind result);
    ~CExternalSignature();
    CExternalSignature();
    CExternalSignature(const CExternalSignature&) = delete;
    CExternalSignature& operator=(const CExternalSignature&) = delete;

    int ArgumentCount() const { return m_argc; }
    EExternalKind ArgumentKind(int i) const { return m_kinds[i]; }
    EExternalKind ResultKind() const { return m_result; }

    /// Calls `function` with `reals[i]` for real arguments and `texts[i]` for
    /// string ones; a real result goes to `real`, a string result is copied to
    /// `text` ("" for a null pointer).
    void Call(void* function, const double* reals, const char* const* texts, double& real,
              std::string& text) const;

private:
    struct RPrepared;
    int m_argc = 0;
    EExternalKind m_kinds[kMaxExternalArguments] = {};
    EExternalKind m_result = EXTERNAL_REAL;
    std::unique_ptr<RPrepared> m_prepared;
};

}  // namespace qr::lib
