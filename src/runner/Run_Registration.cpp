#include "runner/Run_Registration.h"

#include <iostream>

#include "lang/Code_Error.h"
#include "library/Function_Catalogue.h"
#include "platform/Platform_Dialogs.h"

namespace qr {

namespace {

EErrorChoice ShowErrorWindow(std::string_view text, bool fatal) {
    return TheDialogs().ShowErrorWindow(text, fatal) == ERROR_IGNORE ? EErrorChoice::Ignore
                                                                      : EErrorChoice::Abort;
}

void ShowMessageBox(std::string_view text) { TheDialogs().ShowMessage(text); }

}  // namespace

void RegisterBuiltIns() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAllFunctions();
    SetErrorWindowHandler(ShowErrorWindow);
    SetPlainMessageHandler(ShowMessageBox);
}

void PrintFunctions() { PrintFunctionCatalogue(std::cout); }

}  // namespace qr
