// The world's part of the run: built-in variables, compiling the actions of
// time lines and objects, and the main loop.
#include "runner/Run_Registration.h"

namespace qr {

void WireWorld() {}

}  // namespace qr
