// Small games written in memory, and a host that records what loading shows.
#pragma once

#include <string>
#include <vector>

#include "data/Game_Data.h"

namespace qr {

/// The smallest loadable game: empty lists, one room in the order.
inline RGameData MinimalGame() {
    RGameData g;
    g.roomOrder = {0};
    g.library = {'s', 't', 'u', 'b'};
    return g;
}

/// A game file whose data starts with the magic at `offset` (zero padding before).
inline std::vector<uint8_t> GameFileAt(const RGameData& game, size_t offset) {
    CStream data;
    WriteGameData(data, game, 7);
    std::vector<uint8_t> file(offset, 0);
    file.insert(file.end(), data.Bytes().begin(), data.Bytes().end());
    return file;
}

class RecordingHost : public ILoadHost {
public:
    std::vector<std::string> messages;
    std::vector<std::string> progress;
    void SetLoadProgress(int percent, std::string_view text) override {
        progress.push_back(std::to_string(percent) + " " + std::string(text));
    }
    void ShowLoadForm(bool debugMode) override {
        progress.push_back(debugMode ? "show debug" : "show");
    }
    bool LoadGraphicsLibrary(std::string_view name, const CStream&) override {
        return name == kGraphicsLibraryName;
    }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
};

}  // namespace qr
