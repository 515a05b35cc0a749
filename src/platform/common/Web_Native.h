// A web page splash in an embedded web view, where the system has one.
#pragma once

#include <string_view>

#include "platform/Platform_Dialogs.h"

namespace qr {

enum EWebShown : int32_t {
    WEB_UNAVAILABLE = 0,  ///< no web view here (no display, toolkit or web engine)
    WEB_SHOWN = 1,        ///< shown until the splash's closing rules closed it
    WEB_FAILED = 2,       ///< the page could not be loaded, also when tried again
};

/// Shows the page at `url` (an address with its scheme, else a game path of
/// a file) filling the splash's window: at its place and size, with its
/// caption and border, over the game window when `inGame`. It closes on the
/// window's close button, after the delay, and on Escape when that closes
/// splashes; clicks belong to the page. A load that fails is tried once more.
EWebShown RunNativeWebSplash(const RSplashWindow& splash, std::string_view url);

}  // namespace qr
