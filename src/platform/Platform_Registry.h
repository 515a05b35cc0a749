// Registry: keys and values as the game expects them from Windows, kept in a
// per-user SQLite file (or in memory for tests and as the fallback).
//
// Key paths and value names are game text (Windows-1252 bytes) and compare
// without case (ASCII and the Latin-1 letters of the code page); the case in
// which a key or value was first written is kept. A key path is "\"-separated;
// leading, trailing and doubled "\" are ignored, so "\Software\A" and
// "software\a\" name the same key. Value texts are stored byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qr {

/// The roots, numbered as registry_set_root numbers them.
enum ERegistryRoot : int32_t {
    REGROOT_CURRENT_USER = 0,
    REGROOT_LOCAL_MACHINE = 1,
    REGROOT_CLASSES_ROOT = 2,
    REGROOT_USERS = 3,
    REGROOT_COUNT
};
/// The root a game number selects: 0 to 3 as above, anything else the current user.
ERegistryRoot RegistryRootFromNumber(int32_t n);

enum ERegistryKind : int32_t {
    REGKIND_STRING = 0,   ///< a byte string (registry_write_string, high scores)
    REGKIND_REAL = 1,     ///< a 64-bit real (registry_write_real)
    REGKIND_INTEGER = 2,  ///< a 32-bit integer; booleans are 0 and 1
    REGKIND_COUNT
};

struct RegistryValue {
    ERegistryKind kind = REGKIND_STRING;
    std::string text;   ///< for REGKIND_STRING
    double number = 0;  ///< for REGKIND_REAL and REGKIND_INTEGER

    static RegistryValue String(std::string s) { return {REGKIND_STRING, std::move(s), 0}; }
    static RegistryValue Real(double x) { return {REGKIND_REAL, {}, x}; }
    static RegistryValue Integer(int32_t i) { return {REGKIND_INTEGER, {}, double(i)}; }
};

/// One registry store. Every write is one transaction: it happens whole or not
/// at all. Failures are reported by the result, never thrown.
class Registry {
public:
    virtual ~Registry() = default;
    virtual const char* BackendName() const = 0;

    virtual bool KeyExists(ERegistryRoot root, std::string_view key) = 0;
    /// Creates the key and its missing parents; true when it exists afterwards.
    virtual bool CreateKey(ERegistryRoot root, std::string_view key) = 0;
    /// Deletes the key, its sub-keys and all their values; false when the key
    /// does not exist or is the root itself.
    virtual bool DeleteKey(ERegistryRoot root, std::string_view key) = 0;

    /// None when the key or the value does not exist.
    virtual std::optional<RegistryValue> ReadValue(ERegistryRoot root, std::string_view key,
                                                   std::string_view name) = 0;
    /// Creates the key (with parents) when missing, then sets the value,
    /// replacing any value of that name whatever its kind.
    virtual bool WriteValue(ERegistryRoot root, std::string_view key, std::string_view name,
                            const RegistryValue& value) = 0;
    virtual bool DeleteValue(ERegistryRoot root, std::string_view key, std::string_view name) = 0;
};

/// "$XDG_CONFIG_HOME/qrunner/registry.sqlite" (XDG_CONFIG_HOME defaulting to
/// "$HOME/.config"); a host path.
std::string DefaultRegistryPath();
/// The SQLite file backend; creates the file and its folder when missing.
/// Null with `error` set when it cannot be opened.
std::unique_ptr<Registry> OpenRegistryFile(const std::string& hostPath, std::string& error);
/// An in-memory store that lives as long as the object.
std::unique_ptr<Registry> OpenRegistryMemory();

/// Chooses the process-wide registry once at start: the per-user file at
/// `hostPath` (DefaultRegistryPath() when empty), else memory. Returns the
/// failures met on the way, one line each ("" when the file backend started).
std::string StartRegistry(const std::string& hostPath = {});
/// The process-wide registry; an in-memory one when StartRegistry was not called.
Registry& TheRegistry();
/// Replaces the process-wide registry (tests).
void SetRegistry(std::unique_ptr<Registry> registry);

/// The key that decides secure mode.
inline constexpr std::string_view SECURE_MODE_KEY = "\\Software\\Quillon\\Version 8\\Preferences";
/// Secure mode as decided at start-up from the current user's key
/// SECURE_MODE_KEY: off without the key or without its value "Warning";
/// otherwise "Warning" is true and, when a value "QuillonRunning" exists, that
/// one is true as well. A value is true when it is a non-zero integer or real;
/// a string value counts as false.
bool ReadSecureMode(Registry& registry);

}  // namespace qr
