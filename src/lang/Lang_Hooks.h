// The calls the language makes out of itself, to the layers above it: the error
// window and message box, the input to clear after an error, the names of events
// in error headings, the path mapper of execute_file, and the extension packages'
// functions. One table of plain function pointers, filled by runner/ at start-up;
// an empty slot keeps the language's own default (stated on each slot).
#pragma once

#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Script_Main.h"

namespace qr {

struct RLanguageHooks {
    /// Shows an error (default: standard error, and Abort).
    TErrorWindowHandler errorWindow = nullptr;
    /// Shows a plain message (default: standard error).
    TPlainMessageHandler plainMessage = nullptr;
    /// Clears the input after an error was shown (default: nothing).
    TInputClearHandler inputClear = nullptr;
    /// The display name of an event (default: "<Unknown Event>").
    TEventNameHandler eventName = nullptr;
    /// A game path as a host path for execute_file (default: as given).
    TPathMapper pathMapper = nullptr;
    /// The extension packages' functions (default: none).
    RExtensionHooks extensions;
};

/// The one table; tests set their own slots and put them back.
RLanguageHooks& LanguageHooks();

}  // namespace qr
