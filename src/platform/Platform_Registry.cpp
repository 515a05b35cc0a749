// Choosing the registry backend, and the values read at start-up.
#include "platform/Platform_Registry.h"

#include <cstdlib>

namespace qr {

namespace {

// Returns the owning pointer by reference so callers can replace it; the local static is built on
// first use, whatever the start-up order.
std::unique_ptr<Registry>& Active() {
    static std::unique_ptr<Registry> active;
    return active;
}

bool IsTrue(const RegistryValue& v) {
    return v.kind != REGKIND_STRING && v.number != 0;
}

}  // namespace

ERegistryRoot RegistryRootFromNumber(int32_t n) {
    // The range is tested before the cast, so -1 and 4 both give the current user.
    return n >= 0 && n < REGROOT_COUNT ? ERegistryRoot(n) : REGROOT_CURRENT_USER;
}

std::string DefaultRegistryPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored like an unset one, so the path never depends
    // on the working directory.
    std::string base = config && config[0] == '/'
                           ? std::string(config)
                           : std::string(home && *home ? home : "/tmp") + "/.config";
    return base + "/qrunner/registry.sqlite";
}

std::string StartRegistry(const std::string& hostPath) {
    std::string path = hostPath.empty() ? DefaultRegistryPath() : hostPath;
    std::string error;
    std::unique_ptr<Registry> reg = OpenRegistryFile(path, error);
    std::string failures;
    if (!reg) {
        failures = "registry file " + path + ": " + error + "\n";
        // Values written to this fallback last only as long as the object.
        reg = OpenRegistryMemory();
    }
    Active() = std::move(reg);
    return failures;
}

Registry& TheRegistry() {
    if (!Active()) Active() = OpenRegistryMemory();
    return *Active();
}

void SetRegistry(std::unique_ptr<Registry> registry) {
    // Destroys the previous store, so references from TheRegistry() end here; after a null, the
    // next TheRegistry() makes an empty memory store.
    Active() = std::move(registry);
}

bool ReadSecureMode(Registry& registry) {
    if (!registry.KeyExists(REGROOT_CURRENT_USER, SECURE_MODE_KEY)) return false;
    std::optional<RegistryValue> warning =
        registry.ReadValue(REGROOT_CURRENT_USER, SECURE_MODE_KEY, "Warning");
    if (!warning || !IsTrue(*warning)) return false;
    std::optional<RegistryValue> running =
        registry.ReadValue(REGROOT_CURRENT_USER, SECURE_MODE_KEY, "QuillonRunning");
    // With "Warning" 1, a missing "QuillonRunning" gives true, and 0 gives false.
    return !running || IsTrue(*running);
}

}  // namespace qr
