/*
 * Reads one pixel of an X display's root window over a connection opened and closed within the
 * call, so nothing outlives it.
 */
#include "X_Pixel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qr::test {

uint32_t ScreenPixel(const std::string& display, int x, int y) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 0xDEAD;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    const uint32_t pixel = image ? uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu : 0xDEADu;
    if (image) XDestroyImage(image);
    XCloseDisplay(d);
    return pixel;
}

}  // namespace qr::test
