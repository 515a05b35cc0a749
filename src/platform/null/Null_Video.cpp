// Built without a video library: no video opens.
#include "platform/Platform_Video.h"

namespace qr {

std::unique_ptr<VideoReader> OpenVideo(std::string_view, std::string& error) {
    error = "this runner was built without video decoding";
    return nullptr;
}

}  // namespace qr
