// Feeds arbitrary bytes to the game data loader as the data after the magic at
// the first scanned offset. No input may crash it, hang it or make it allocate
// far beyond its own size.
#include <cstddef>
#include <cstdint>

#include "data/Game_Data.h"

namespace {

class QuietHost : public qr::ILoadHost {
public:
    void SetLoadProgress(int, std::string_view) override {}
    void ShowLoadForm(bool) override {}
    bool LoadGraphicsLibrary(std::string_view, const qr::CStream&) override { return true; }
    void ShowMessage(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(qr::kFirstMagicOffset, 0);
    const uint8_t magic[4] = {0x91, 0xD5, 0x12, 0x00};  // 1234321, little-endian
    file.insert(file.end(), magic, magic + 4);
    file.insert(file.end(), data, data + size);
    qr::CStream stream(std::move(file));
    qr::RGameData game;
    QuietHost host;
    try {
        qr::LoadGameData(stream, game, host);
    } catch (const qr::StreamError&) {
        // damaged data: reported by the runner as a corrupted file
    }
    return 0;
}
