// The graphics part of the run: the device, the game window, screenshots.
#include "runner/Run_Registration.h"

namespace qr {

void WireGraphics() {}

}  // namespace qr
