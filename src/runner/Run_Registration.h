// Wires the subsystems together: the built-in functions, variables and
// constants, and the hooks of the run. The one place where registrations meet;
// each subsystem's part lives in its own Run_Wire_<Subsystem>.cpp.
#pragma once

namespace qr {

/// Registers every built-in family once (later calls do nothing) and fills the
/// run hooks of the subsystems that exist.
void RegisterBuiltIns();
/// Prints the function catalogue with each function's state (--functions).
void PrintFunctions();

// The wiring of one subsystem each, called once by RegisterBuiltIns in this order.
void WireLanguage();
void WireGraphics();
void WireSound();
void WireWorld();
void WireDebug();
void WireExtensions();
void WireParticles();
void WireMultiplayer();
void WireDialogs();

}  // namespace qr
