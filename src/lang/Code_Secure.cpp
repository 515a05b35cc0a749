/*
 * Looks for a folder separator or colon in file names and refuses such names while the session is
 * in secure mode; the list check stops at the first match, so one call reports one error.
 */
#include "lang/Code_Secure.h"

#include "data/Game_Session.h"
#include "lang/Code_Error.h"

namespace qr {

bool NameHasFolderPart(std::string_view name) {
    return name.find_first_of("\\/:") != std::string_view::npos;
}

bool SecureModeForbids(std::string_view name) {
    return Session().secureMode && NameHasFolderPart(name);
}

bool SecureModeRefuses(std::initializer_list<std::string_view> names, std::string_view message) {
    if (!Session().secureMode) return false;
    for (std::string_view name : names)
        if (NameHasFolderPart(name)) {
            ReportRuntimeError(message, false);
            return true;
        }
    return false;
}

}  // namespace qr
