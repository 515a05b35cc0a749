/*
 * Registers the built-in functions and wires the subsystems in a fixed order.
 */
#include "runner/Run_Registration.h"

#include <iostream>

#include "library/Function_Catalogue.h"

namespace qr {

void RegisterBuiltIns() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a nested call returns at once.
    done = true;
    RegisterAllFunctions();
    WireLanguage();
    WireGraphics();
    WireSound();
    WireWorld();
    WireDebug();
    WireExtensions();
    WireParticles();
    WireMultiplayer();
    WireDialogs();
}

void PrintFunctions() {
    PrintFunctionCatalogue(std::cout);
}

}  // namespace qr
