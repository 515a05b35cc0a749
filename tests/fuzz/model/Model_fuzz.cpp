// Feeds arbitrary bytes to the model file reader and draws what it accepts on
// the recording device. No input may crash the reader or the drawing, or make
// either allocate from a count it read; whatever is accepted must write a text
// that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<qr::RModelCommand> commands;
    if (!qr::ModelParse(text, commands)) return 0;
    const std::string once = qr::ModelText(commands);
    std::vector<qr::RModelCommand> again;
    if (!qr::ModelParse(once, again) || qr::ModelText(again) != once) std::abort();
    qr::SwapGpu(qr::MakeRecordingGpu());  // a fresh call log: it must not grow across inputs
    const int32_t id = qr::ModelCreate();
    qr::ModelGet(id)->commands = std::move(commands);
    qr::ModelDraw(id, 1, 2, 3, -1);
    qr::ModelDestroy(id);
    return 0;
}
