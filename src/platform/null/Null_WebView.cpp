// Built without the native toolkit: no web view; the caller opens the browser.
#include "platform/common/Web_Native.h"

namespace qr {

EWebShown RunNativeWebSplash(const RSplashWindow&, std::string_view) {
    return WEB_UNAVAILABLE;
}

}  // namespace qr
