// Pixels of an X server's screen, for the tests of windowed drawing (apart:
// Xlib's macros clash with the test framework's names).
#pragma once

#include <cstdint>
#include <string>

namespace qr::test {

/// The screen's pixel at (x, y) on `display` as 0xRRGGBB; 0xDEAD when it
/// cannot be read.
uint32_t ScreenPixel(const std::string& display, int x, int y);

}  // namespace qr::test
