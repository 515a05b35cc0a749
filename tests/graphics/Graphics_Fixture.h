// Headless drawing for the graphics tests: the SDL offscreen window with the
// OpenGL device (or the recording device where no context can be made), a
// render area of a given size, and frames compared with reference PNGs in
// tests/golden/ under a stated tolerance. QR_UPDATE_GOLDEN=1 writes the
// references instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/Support_Bitmap.h"

namespace qr {

class GraphicsTest : public ::testing::Test {
protected:
    /// Starts the window layer headless and makes a device with a w x h render
    /// area, cleared to black; skips the test without OpenGL.
    void StartDevice(int32_t w = 64, int32_t h = 64);
    /// Skips every test of the fixture where no OpenGL context can be made.
    void SetUp() override;
    void TearDown() override;

    /// The render area as drawn so far.
    TBitmap32 Frame();
    /// Compares the render area with tests/golden/NAME.png: a pixel differs when
    /// one channel is off by more than `channel`; at most `pixels` may differ.
    void ExpectGolden(const std::string& name, int channel = 8, int pixels = 0);
    /// The same for a frame from elsewhere (a screenshot of a game).
    void ExpectGoldenFrame(const TBitmap32& frame, const std::string& name, int channel = 8,
                           int pixels = 0);

    /// The window colour (0x00BBGGRR) of pixel (x, y) of a frame.
    static int32_t ColourAt(const TBitmap32& bmp, int32_t x, int32_t y);
};

/// A w x h image filled with one BGRA colour.
TBitmap32 SolidImage(int32_t w, int32_t h, uint32_t argb);

}  // namespace qr
