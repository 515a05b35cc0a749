// Built without the native toolkit: no chooser can be shown, the caller prompts.
#include "platform/common/Chooser_Native.h"

namespace qr {

RNativeChoice RunNativeChooser(const RChooserRequest&) {
    return {};
}

void PrepareNativeDialogs() {}

void StopNativeDialogs() {}

}  // namespace qr
