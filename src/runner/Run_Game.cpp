#include "runner/Run_Game.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "lang/Code_Secure.h"
#include "library/File_Included.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Window.h"
#include "support/Support_Stream.h"

namespace qr {

RRunHooks& RunHooks() {
    static RRunHooks hooks;
    return hooks;
}

namespace {

// The loader's messages that are about the game file itself: a player with
// several games must learn which one is at fault.
constexpr std::string_view kFileMessages[] = {
    "Error: Not a valid game file.",
    "Error: Wrong version number.",
    "Error: Error in resource data.",
};

// The message, then on a line of its own the game file (game text).
std::string WithFileName(std::string_view text, const std::string& hostPath) {
    return std::string(text) + "\r\n" + files::HostToGame(hostPath);
}

// A game file of this size or more loads long enough for its loading window
// to be worth showing from the start; a smaller one shows it only when loading
// still goes on after the window's delay, as a quick load would make it flicker.
constexpr size_t kLoadWindowAtOnceBytes = size_t(4) << 20;

// What loading asks of the runner: the loading window, the graphics library and
// the message box.
class CLoadHost : public ILoadHost {
public:
    CLoadHost(std::string gamePath, size_t fileBytes)
        : m_gamePath(std::move(gamePath)), m_fileBytes(fileBytes) {}

    void SetLoadProgress(int percent, std::string_view text) override {
        TheDialogs().SetLoadProgress(percent, text);
    }

    void ShowLoadForm(bool debugMode) override {
        RGameSettings& s = Game().settings;
        LoadOptions o;
        o.picture = std::move(s.LoadingImage);
        o.transparent = s.LoadingTransparent;
        o.alpha = s.LoadingAlpha;
        o.showProgressBar = s.ShowProgressBar;
        if (s.ShowProgressBar) {
            o.barBack = std::move(s.BarBackImage);
            o.barFront = std::move(s.BarFrontImage);
        }
        o.scaleProgressBar = s.ScaleProgressBar;
        o.debugMode = debugMode;
        o.atOnce = m_fileBytes >= kLoadWindowAtOnceBytes;
        s.LoadingImage.reset();
        s.BarBackImage.reset();
        s.BarFrontImage.reset();
        TheDialogs().ShowLoadWindow(std::move(o));
    }

    // No Windows library can load here. The file is written where the graphics
    // layer looks for it, and "loading" succeeds when it is there under the one
    // name the graphics layer accepts (the lookup ignores case).
    // The name comes from the game file: one with a folder part would write
    // outside the temporary folder, so it is not written (and loading fails).
    bool LoadGraphicsLibrary(std::string_view fileName, const CStream& contents) override {
        const std::string folder = Session().tempFolder;
        if (NameHasFolderPart(fileName)) return false;
        files::WriteWholeFile(folder + "\\" + std::string(fileName), contents.Bytes());
        return files::FileExists(folder + "\\" + std::string(kGraphicsLibraryName));
    }

    void ShowMessage(std::string_view text) override {
        const bool aboutTheFile = std::find(std::begin(kFileMessages), std::end(kFileMessages),
                                            text) != std::end(kFileMessages);
        TheDialogs().ShowMessage(aboutTheFile ? WithFileName(text, m_gamePath) : std::string(text));
    }

    bool UnpackPackages(const RGameData& game) override {
        const FileWriter writer = [](const std::string& path, const std::vector<uint8_t>& bytes) {
            const size_t slash = path.find_last_of("\\/");
            // The folder has to exist before the file can be written into it; a path without a
            // separator needs none.
            if (slash != std::string::npos) files::CreateFolders(path.substr(0, slash));
            return files::WriteWholeFile(path, bytes);
        };
        for (const auto& package : game.packages) {
            if (!UnpackExtensionFiles(*package, Session().tempFolder, writer)) return false;
            // Makes the package's folder even when unpacking put no file into it.
            files::CreateFolders(Session().tempFolder + "\\" + package->folderName);
        }
        return true;
    }

private:
    std::string m_gamePath;
    size_t m_fileBytes;
};

bool ReadGameFile(const std::string& hostPath, CStream& out) {
    std::error_code ec;
    if (std::filesystem::is_directory(hostPath, ec)) return false;
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    out = CStream(std::move(bytes));
    return true;
}

bool RunHook(bool (*hook)()) {
    return !hook || hook();
}

struct RPrepareStep {
    int percent;
    const char* text;
    bool (*RRunHooks::*hook)();
    const char* failure;
};

// ORDER preparation steps
const RPrepareStep kPrepareSteps[] = {
    {55, "Preparing extension pacakges", &RRunHooks::prepareExtensions,
     "Failed to prepare extension packages."},
    {60, "Preparing constants", &RRunHooks::defineConstants, "Failed to define the constants."},
    {61, "Preparing triggers", &RRunHooks::prepareTriggers, "Failed to prepare triggers."},
    {62, "Compiling scripts", &RRunHooks::compileScripts, "Failed to compile the scripts."},
    {70, "Compiling time line actions", &RRunHooks::compileTimeLines,
     "Failed to compile the actions in the time lines."},
    {72, "Compiling object actions", &RRunHooks::compileObjects,
     "Failed to compile the actions in the objects."},
    {80, "Preparing sounds", &RRunHooks::prepareSounds, "Failed to prepare the sounds."},
};

}  // namespace

// The runner's own code holds the magic and may hold it at a scanned offset:
// only the magic followed by the format version is game data, as the loader takes it.
bool HasGameData(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    for (size_t offset = kFirstMagicOffset; in; offset += kMagicOffsetStep) {
        uint8_t b[8];
        in.seekg(std::streamoff(offset));
        if (!in.read(reinterpret_cast<char*>(b), 8)) break;
        if (HoldsGameHeader(b, 8)) return true;
    }
    return false;
}

bool PrepareGame() {
    Dialogs& dialogs = TheDialogs();
    files::RaiseProcessPriority(Game().settings.Priority);
    dialogs.SetLoadProgress(50, "Extracting included files");
    ExtractIncludedFiles();
    for (const RPrepareStep& step : kPrepareSteps) {
        // The text is set before the hook runs, so it names the work in progress. Steps run in
        // table order, and the first failure skips all later ones.
        dialogs.SetLoadProgress(step.percent, step.text);
        if (!RunHook(RunHooks().*step.hook)) {
            dialogs.ShowMessage(step.failure);
            return false;
        }
    }
    dialogs.SetLoadProgress(90, "Preparing graphics");
    if (!RunHook(RunHooks().prepareGraphics)) {
        // The sounds were prepared in the table's last step, so they are shut down again here. No
        // message is shown, because this hook reports its own failures.
        if (RunHooks().shutDownSound) RunHooks().shutDownSound();
        return false;
    }
    if (RunHooks().attachInput) RunHooks().attachInput();
    dialogs.SetLoadProgress(100, "Ready");
    dialogs.HideLoadWindow();
    return true;
}

bool RunGame(const std::string& hostPath) {
    CStream file;
    if (!ReadGameFile(hostPath, file)) {
        TheDialogs().ShowMessage(WithFileName("Error: Cannot read the game file.", hostPath));
        return false;
    }
    return RunGameFrom(std::move(file), hostPath);
}

bool RunGameFrom(CStream file, const std::string& hostPath) {
    Dialogs& dialogs = TheDialogs();
    try {
        CLoadHost host(hostPath, file.Size());
        if (!LoadGameData(file, Game(), host)) return false;
    } catch (const std::exception&) {  // damaged data, failed inflation, no memory
        dialogs.ShowMessage(
            WithFileName("Failed to load the game data. File seems corrupted.", hostPath));
        return false;
    }
    if (RunHooks().gameLoaded) RunHooks().gameLoaded();
    if (!PrepareGame()) return false;
    if (RunHooks().gameReady) RunHooks().gameReady();
    if (Game().debugMode && RunHooks().showDebugWindow) RunHooks().showDebugWindow();
    try {
        if (RunHooks().playGame) RunHooks().playGame();
    } catch (const std::exception&) {
        dialogs.ShowMessage("Unexpected error occured when running the game.");
        return false;
    }
    return true;
}

void AwaitGameEnd() {
    const auto running = RunHooks().gameRunning;
    if (!Game().debugMode || !running) return;
    while (running()) {
        TheWindow().PumpEvents();
        SleepMicroseconds(100000);
    }
}

void ReleaseDevices() {
    RRunHooks& h = RunHooks();
    if (h.releaseDevice) h.releaseDevice();
    if (h.shutDownSound) h.shutDownSound();
}

void CleanUpGame() {
    RRunHooks& h = RunHooks();
    if (h.unloadGraphicsLibrary) h.unloadGraphicsLibrary();
    ReleaseDevices();
    RemoveIncludedFiles();
}

}  // namespace qr
