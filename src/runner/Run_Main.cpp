// qrunner: start-up and shut-down of the process.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "lang/Code_Exec.h"
#include "library/File_Parameters.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Registry.h"
#include "platform/Platform_Window.h"
#include "runner/Run_Game.h"
#include "runner/Run_Options.h"
#include "runner/Run_Registration.h"
#include "runner/Run_TempFolder.h"
#include "support/Support_Random.h"
#include "world/Input_State.h"

namespace qr {
namespace {

constexpr const char* kVersion = "qrunner 0.1.0";

// The game runs on a thread with a stack of its own, 32 times the usual 8 MB,
// so that deeply nested scripts and events have room; the executor's depth
// limit, set for the usual stack, grows half as much, keeping its margin.
constexpr size_t kGameStackBytes = size_t(256) << 20;
constexpr int32_t kDepthLimitFactor = 16;

std::string HostFolderOf(const std::string& hostPath) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(hostPath, ec);
    return (ec ? std::filesystem::path(hostPath) : abs).parent_path().string();
}

// Module start-up: the session facts that must exist before any game data.
void StartSession(const RRunOptions& o, const std::string& gameHostPath) {
    RSession& s = Session();
    s.headless = o.headless;
    s.realtime = o.realtime;
    s.stepLimit = o.steps ? *o.steps : -1;
    if (o.seed) FixRandomSeed(*o.seed);

    StartRegistry();
    s.secureMode = ReadSecureMode(TheRegistry());

    const std::string gameFolder = files::HostToGame(HostFolderOf(gameHostPath));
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
    RegisterBuiltIns();
    StartWindow(WindowOptions{o.headless});
    StartInput(o.headless);
    StartDialogs(o.headless);
    TheDialogs().SetCaption(files::HostToGame(std::filesystem::path(game).stem().string()));
    StartSession(o, game);
    std::vector<std::string> parameters{files::HostToGame(game)};
    for (const std::string& p : o.gameParameters) parameters.push_back(files::HostToGame(p));
    SetGameParameters(std::move(parameters));

    const bool ran = RunGame(game);
    if (ran) AwaitGameEnd();
    StopRecording();
    if (ran) CleanUpGame();
    if (ran && !o.screenshot.empty()) {
        auto& save = RunHooks().saveLastFrame;
        if (!save || !save(screenshot))
            std::fprintf(stderr, "screenshot: no frame was presented\n");
    }
    StopDialogs();
    StopInput();
    StopWindow();
    DeleteTempFolder();
    return ran ? 0 : 1;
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
        std::puts(qr::kVersion);
        return 0;
    }
    if (options->functions) {
        qr::RegisterBuiltIns();
        qr::PrintFunctions();
        return 0;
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
        qr::DeleteTempFolder();
        return 1;
    }
}
