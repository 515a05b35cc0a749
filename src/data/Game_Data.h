// The game data: where it sits in the game file, its header, the scrambled body
// and the 16 sections in file order. Reading (the runner) and writing (the packer)
// live side by side so the two can never drift apart.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Background_Class.h"
#include "data/Extension_Class.h"
#include "data/Font_Class.h"
#include "data/Game_Settings.h"
#include "data/Included_File.h"
#include "data/Object_Class.h"
#include "data/Path_Class.h"
#include "data/Resource_List.h"
#include "data/Room_Class.h"
#include "data/Script_Class.h"
#include "data/Sound_Class.h"
#include "data/Sprite_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"
#include "support/Support_Stream.h"

namespace qr {

constexpr int32_t kGameMagic = 1234321;
constexpr size_t kFirstMagicOffset = 697344;
constexpr size_t kMagicOffsetStep = 10000;
constexpr int32_t kFormatVersion = 800;
/// The only library file name the graphics layer accepts (compared without case).
constexpr std::string_view kGraphicsLibraryName = "D3DX8.dll";

/// Game information (section 14): configures the game information window.
struct RGameInfo {
    int32_t BackgroundColor = 0x00FFFFFF;
    bool ShowInGameWindow = false;
    std::string Caption = "Game Information";
    int32_t Left = -1;
    int32_t Top = -1;
    int32_t Width = 600;
    int32_t Height = 400;
    bool ShowBorder = true;
    bool AllowResize = true;
    bool StayOnTop = false;
    bool StopGame = true;
    std::string Text;  // rich text
};

struct RUserConstant {
    std::string name;
    std::string value;  // QSL expression text
};

/// Everything the game data holds, as read from the file.
struct RGameData {
    RGameData();
    ~RGameData();
    RGameData(RGameData&&) noexcept;
    RGameData& operator=(RGameData&&) noexcept;

    bool debugMode = false;
    RGameSettings settings;
    std::string libraryName = std::string(kGraphicsLibraryName);
    std::vector<uint8_t> library;  // the graphics library file (inflated)

    int32_t gameId = 0;
    std::array<uint8_t, 16> guid{};

    std::vector<std::unique_ptr<CExtensionPackage>> packages;
    std::vector<std::unique_ptr<CTrigger>> triggers;  // an empty slot is null
    std::vector<RUserConstant> constants;
    TResourceList<CSound> sounds;
    TResourceList<CSprite> sprites;
    TResourceList<CBackground> backgrounds;
    TResourceList<CPath> paths;
    TResourceList<CScript> scripts;
    TResourceList<CFont> fonts;
    TResourceList<CTimeLine> timelines;
    TResourceList<CObject> objects;
    TResourceList<CRoom> rooms;
    int32_t lastInstanceId = 100000;
    int32_t lastTileId = 10000000;
    std::vector<std::unique_ptr<CDataFile>> includedFiles;
    RGameInfo gameInfo;
    std::vector<std::string> libraryInitCode;
    std::vector<int32_t> roomOrder;
};

/// The running game's data.
inline RGameData& Game() {
    static RGameData game;
    return game;
}

/// What loading asks of the runner around it: progress, the loading window, the
/// graphics library, and the plain message box for a failure.
class ILoadHost {
public:
    virtual ~ILoadHost() = default;
    virtual void SetLoadProgress(int percent, std::string_view text) = 0;
    /// The settings are read: show the loading window (progress texts in debug mode).
    virtual void ShowLoadForm(bool debugMode) = 0;
    /// Writes the library file into the temporary folder and asks the graphics
    /// layer to load it. False: "Failed to initialize D3DX.".
    virtual bool LoadGraphicsLibrary(std::string_view fileName, const CStream& contents) = 0;
    virtual void ShowMessage(std::string_view text) = 0;
    /// The packages are read: write their files into the temporary folder.
    /// False fails the load as a damaged package does.
    virtual bool UnpackPackages(const RGameData& game) { return true; }
};

/// Finds the magic at 697344 + k * 10000; returns the offset just after it, or
/// -1 when no candidate offset holds it. The first magic followed by the format
/// version wins; without one, the first magic (whose version then fails). A
/// candidate with fewer than 4 bytes left throws StreamError.
int64_t FindGameData(CStream& file);
/// True when the bytes start with the magic and the format version: where
/// FindGameData would take the game data from.
bool HoldsGameHeader(const uint8_t* bytes, size_t size);

/// Reads the whole game data from `file` into `game`; the body is unscrambled
/// inside the file's bytes, so `file` is spent afterwards. On a reported failure it
/// shows its message through `host` and returns false; damage that runs out of
/// data or does not inflate throws StreamError for the caller to report.
bool LoadGameData(CStream& file, RGameData& game, ILoadHost& host);

/// Writes the magic, header and scrambled body of `game` (the packer's side).
/// The same game and seed always give the same bytes.
void WriteGameData(CStream& out, const RGameData& game, uint32_t scrambleSeed);

}  // namespace qr
