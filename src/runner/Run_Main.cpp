// qrunner: start-up and shut-down of the process.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "debug/Debug_Console.h"
#include "debug/Debug_Main.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "library/File_Parameters.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Registry.h"
#include "platform/Platform_Window.h"
#include "runner/Run_Game.h"
#include "runner/Run_Options.h"
#include "runner/Run_Project.h"
#include "runner/Run_Registration.h"
#include "runner/Run_TempFolder.h"
#include "runner/Run_Watch.h"
#include "support/Support_Random.h"
#include "support/Support_Stream.h"
#include "support/Support_Version.h"
#include "world/Input_State.h"

namespace qr {
namespace {

// The game runs on a thread with a stack of its own, 32 times the usual 8 MB,
// so that deeply nested scripts and events have room; the executor's depth
// limit, set for the usual stack, grows half as much, keeping its margin.
constexpr size_t kGameStackBytes = size_t(256) << 20;
constexpr int32_t kDepthLimitFactor = 16;

// The game's folder, for the working folder chosen once the game's id is known.
std::string g_gameFolder;

std::string HostFolderOf(const std::string& hostPath) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(hostPath, ec);
    return (ec ? std::filesystem::path(hostPath) : abs).parent_path().string();
}

// Module start-up: the session facts that must exist before any game data.
// `gameHostFolder` is the game file's folder, or the project folder played.
void StartSession(const RRunOptions& o, const std::string& gameHostFolder) {
    RSession& s = Session();
    s.headless = o.headless;
    s.realtime = o.realtime;
    s.stepLimit = o.steps ? *o.steps : -1;
    // Named from the folder qrunner was started in, before the game's folder
    // becomes the working folder.
    std::error_code ec;
    if (!o.audioOut.empty()) s.audioOut = std::filesystem::absolute(o.audioOut, ec).string();
    if (o.seed) FixRandomSeed(*o.seed);

    StartRegistry();
    s.secureMode = ReadSecureMode(TheRegistry());

    const std::string gameFolder = files::HostToGame(gameHostFolder);
    const std::string runnerFolder =
        files::HostToGame(HostFolderOf(files::MapPath(files::ExecutablePath())));
    s.programFolder = gameFolder;
    if (!o.keepCwd) files::SetCurrentFolder(gameFolder);

    const std::string tempdirFolders[] = {gameFolder, runnerFolder};
    RTempFolderResult temp = CreateTempFolder(tempdirFolders, std::size(tempdirFolders));
    s.tempFolder = temp.folder;
    s.tempBase = temp.base;
    if (!temp.created)
        TheDialogs().ShowMessage(
            "Failed to create temp dir. This can cause serious problems with sounds, etc.");
}

// A game whose folder cannot be written (one installed for all users) works in
// a folder of its own that the user can write, where saves belong on Linux;
// what the game ships stays readable through the mapper's fallback.
void EnterWritableFolder(const std::string& gameHostFolder) {
    if (files::FolderIsWritable(gameHostFolder)) return;
    const std::string overlay = files::HostToGame(files::GameDataFolder(Game().gameId));
    if (!files::CreateFolders(overlay) || !files::SetCurrentFolder(overlay)) return;
    files::PathRoots roots = files::GetPathRoots();
    roots.readFallback = gameHostFolder;
    files::SetPathRoots(std::move(roots));
}

// The platform's devices stop in order, the window last, before the process
// ends: none is left to a static destructor, which would run after SDL stopped.
void StopDevices() {
    StopDialogs();
    StopInput();
    StopWindow();
    DeleteTempFolder();
}

int Run(const RRunOptions& o) {
    std::error_code ec;
    const std::string game = o.gameFile.empty()
                                 ? files::MapPath(files::ExecutablePath())
                                 : std::filesystem::absolute(o.gameFile, ec).string();
    // Named from the folder qrunner was started in, before the game's folder
    // becomes the working folder.
    const std::string screenshot =
        o.screenshot.empty()
            ? ""
            : files::HostToGame(std::filesystem::absolute(o.screenshot, ec).string());
    // Recordings are named from the starting folder too, and a bad one stops the run before it
    // starts.
    std::string inputError;
    if (!o.replay.empty() &&
        !StartReplay(std::filesystem::absolute(o.replay, ec).string(), inputError)) {
        std::fprintf(stderr, "qrunner: %s\n", inputError.c_str());
        return 2;
    }
    if (!o.record.empty() &&
        !StartRecording(std::filesystem::absolute(o.record, ec).string(), inputError)) {
        std::fprintf(stderr, "qrunner: %s\n", inputError.c_str());
        return 2;
    }
    if (!o.answers.empty() &&
        !LoadDialogAnswers(std::filesystem::absolute(o.answers, ec).string(), inputError)) {
        std::fprintf(stderr, "qrunner: %s\n", inputError.c_str());
        return 2;
    }
    if (!o.debugCommands.empty() &&
        !LoadDebugCommands(std::filesystem::absolute(o.debugCommands, ec).string(), inputError)) {
        std::fprintf(stderr, "qrunner: %s\n", inputError.c_str());
        return 2;
    }
    RegisterBuiltIns();
    StartWindow(WindowOptions{o.headless});
    StartInput(o.headless);
    StartDialogs(o.headless);
    TheDialogs().SetCaption(files::HostToGame(std::filesystem::path(game).stem().string()));
    std::error_code dirEc;
    const bool project = std::filesystem::is_directory(game, dirEc);
    const std::string gameFolder = project ? game : HostFolderOf(game);
    StartSession(o, gameFolder);
    if (!o.keepCwd) {
        g_gameFolder = gameFolder;
        RunHooks().gameLoaded = [] { EnterWritableFolder(g_gameFolder); };
    }
    std::vector<std::string> parameters{files::HostToGame(game)};
    for (const std::string& p : o.gameParameters) parameters.push_back(files::HostToGame(p));
    SetGameParameters(std::move(parameters));

    bool ran = false;
    if (!project) {
        ran = RunGame(game);
    } else if (auto bytes = BuildProjectInMemory(game)) {
        ran = RunGameFrom(CStream(std::move(*bytes)), game);
    }
    if (ran) AwaitGameEnd();
    CloseDebugWindow();  // before the window system it lives in goes
    StopRecording();
    if (ran)
        CleanUpGame();
    else
        ReleaseDevices();
    if (ran && !o.screenshot.empty()) {
        auto& save = RunHooks().saveLastFrame;
        if (!save || !save(screenshot))
            std::fprintf(stderr, "screenshot: no frame was presented\n");
    }
    StopDevices();
    if (!ran) return 1;
    return GameEndRequested() ? 3 : 0;  // Abort, a fatal error or abort on errors
}

}  // namespace
}  // namespace qr

int main(int argc, char** argv) {
    std::string error;
    auto options = qr::ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "qrunner: %s\n\n%s", error.c_str(), qr::RunUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(qr::RunUsage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("qrunner %s\n", qr::kVersionNumber);
        return 0;
    }
    if (options->functions) {
        qr::RegisterBuiltIns();
        qr::PrintFunctions();
        return 0;
    }
    if (options->watch) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options->gameFile, ec)) {
            std::fprintf(stderr, "qrunner: --watch plays a project folder\n\n%s", qr::RunUsage());
            return 2;
        }
        std::vector<std::string> args(argv + 1, argv + argc);
        args.erase(std::find(args.begin(), args.end(), "--watch"));  // options precede GAME
        return qr::WatchProject(args, options->gameFile);
    }
    if (options->gameFile.empty() &&
        !qr::HasGameData(qr::files::MapPath(qr::files::ExecutablePath()))) {
        std::fputs(qr::RunUsage(), stderr);  // neither a game named nor one appended
        return 2;
    }
    try {
        const auto ran = qr::files::RunOnThreadWithStack(qr::kGameStackBytes, [&] {
            qr::SetExecutionDepthLimit(qr::ExecutionDepthLimit() * qr::kDepthLimitFactor);
            return qr::Run(*options);
        });
        return ran ? *ran : qr::Run(*options);  // no such thread: the usual stack and limit
    } catch (const std::exception& e) {
        // Nothing may leave the runner as a crash: say what happened and end.
        std::fprintf(stderr, "qrunner: unexpected failure: %s\n", e.what());
        qr::ReleaseDevices();
        qr::StopDevices();
        return 1;
    }
}
