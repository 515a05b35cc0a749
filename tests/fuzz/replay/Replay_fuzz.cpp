// Feeds arbitrary text to the reader of input recordings (--replay). No input
// may crash it or hang it; whatever it accepts must write back, line by line,
// to a recording that reads back to the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "world/Input_Replay.h"

namespace {

std::string Written(const std::vector<qr::RReplayEvent>& events) {
    std::string text(qr::kReplayHeader);
    text += '\n';
    for (const qr::RReplayEvent& e : events) text += qr::FormatReplayEvent(e) + '\n';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<qr::RReplayEvent> events;
    std::string error;
    if (!qr::ParseReplay(text, events, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();  // every refusal names its line
        return 0;
    }
    const std::string once = Written(events);
    std::vector<qr::RReplayEvent> again;
    if (!qr::ParseReplay(once, again, error) || Written(again) != once) std::abort();
    return 0;
}
