// qpack: builds game files from project folders and takes them apart again.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Pack_Check.h"
#include "Pack_Game.h"
#include "Pack_New.h"
#include "Pack_Project.h"
#include "Pack_Text.h"
#include "support/Support_Version.h"

namespace fs = std::filesystem;
using namespace qr;
using namespace qr::pack;

namespace {

// The same text goes to standard output for --help and to standard error after a usage mistake.
// Its last line is a contract for scripts: Usage returns the 2 and Fail returns the 1.
constexpr const char* kUsage =
    "usage: qpack build PROJECT_DIR -o GAME [--exe] [--runner PATH]\n"
    "       qpack unpack GAME -o PROJECT_DIR\n"
    "       qpack info GAME\n"
    "       qpack new NAME [-o PROJECT_DIR]\n"
    "       qpack --help | --version\n"
    "\n"
    "  build    makes a game file from a project folder after compiling its code; with\n"
    "           --exe, a copy of the runner without its debug information (qrunner-game\n"
    "           beside qpack, else qrunner; or --runner PATH) with the game appended\n"
    "  unpack   writes the project folder of a game file (the folder must be new or empty)\n"
    "  info     prints the header, the settings and each section with its counts\n"
    "  new      writes a small project that builds and plays, into NAME (or -o)\n"
    "\n"
    "exit status: 0 done, 1 broken project or unreadable game, 2 bad usage\n";

// The parsed command line. What `input` holds depends on the command: a project folder for build,
// the project's name for new, a game file for unpack and info. An empty `runner` lets Build look
// for one with DefaultRunner.
struct ROptions {
    std::string command, input, output, runner;
    bool exe = false;
};

// For mistakes in the command line itself; the usage text follows the reason, and the result is
// the exit status 2.
int Usage(const std::string& why) {
    std::cerr << "qpack: " << why << "\n" << kUsage;
    return 2;
}

// For a well-formed command that could not be done. The message stands alone, without the usage
// text, and the result is the exit status 1.
int Fail(const std::string& message) {
    std::cerr << "qpack: " << message << "\n";
    return 1;
}

// Fills `o` from the arguments; returns an error text, empty when they are good.
std::string ParseArguments(const std::vector<std::string>& args, ROptions& o) {
    if (args.empty()) return "no command given";
    o.command = args[0];
    if (o.command != "build" && o.command != "unpack" && o.command != "info" && o.command != "new")
        return "unknown command '" + o.command + "'";
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the branches below, since they step to the next argument with ++i and
        // would otherwise read past the end of `args`.
        if ((a == "-o" || a == "--runner") && i + 1 >= args.size()) return a + " needs a path";
        if (a == "-o")
            o.output = args[++i];
        else if (a == "--runner" && o.command == "build")
            o.runner = args[++i];
        else if (a == "--exe" && o.command == "build")
            o.exe = true;
        else if (!a.empty() && a[0] == '-')
            return "unknown option '" + a + "' for " + o.command;
        else if (o.input.empty())
            o.input = a;
        else
            return "unexpected argument '" + a + "'";
    }
    if (o.input.empty())
        return o.command + " needs " +
               (o.command == "build" ? "a project folder"
                : o.command == "new" ? "a name"
                                     : "a game file");
    // `new demo` thus writes the project demo into the folder demo. The default must be set before
    // the next check, which would otherwise demand -o.
    if (o.command == "new" && o.output.empty()) o.output = o.input;
    if (o.command != "info" && o.output.empty()) return o.command + " needs -o";
    // The loop accepts -o for every command, so info has to turn it down here.
    if (o.command == "info" && !o.output.empty()) return "info takes no -o";
    if (!o.runner.empty() && !o.exe) return "--runner needs --exe";
    return {};
}

// The runner beside qpack: the copy made for games (stripped of its debug
// information, a fifteenth of the size) when the build made one.
fs::path DefaultRunner(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe the folder comes from argv[0], taken relative to the
    // current folder. The link is preferred because argv[0] has no folder in it when the shell
    // found qpack through PATH.
    if (ec) self = fs::absolute(argv0);
    const fs::path forGames = self.parent_path() / "qrunner-game";
    // The form with an error code makes a failed lookup count as absent, so the choice falls to
    // qrunner instead of throwing.
    return fs::exists(forGames, ec) ? forGames : self.parent_path() / "qrunner";
}

void WriteGameFile(const fs::path& out, const std::vector<uint8_t>& bytes, bool executable) {
    WriteFileBytes(out, bytes.data(), bytes.size());
    if (executable)
        fs::permissions(out, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
}

// Compiles the project, prints its report and writes the game only when there are no errors.
// Nothing is written to the output path before that point, so a failed build leaves an earlier
// game file as it was.
int Build(const ROptions& o, const char* argv0) {
    RProjectBuild build;
    try {
        build = BuildProject(o.input);
    } catch (const ProjectError& e) {
        return Fail((fs::path(o.input) / e.File()).string() +
                    (e.Line() > 0 ? ":" + std::to_string(e.Line()) : "") + ": " + e.Message());
    }
    // The report is printed even when its error count is 0, so lines that don't stop the build are
    // seen too.
    for (const std::string& line : build.report.lines)
        std::cerr << (fs::path(o.input) / line).string() << "\n";
    if (build.report.errors > 0)
        return Fail(std::to_string(build.report.errors) +
                    (build.report.errors == 1 ? " error" : " errors") +
                    " in the code; no game was written");
    // A plain game file is the same as an executable without a runner: zero bytes
    // up to the first offset the loader scans, then the data.
    std::vector<uint8_t> runner;
    if (o.exe) runner = ReadFileBytes(o.runner.empty() ? DefaultRunner(argv0) : fs::path(o.runner));
    WriteGameFile(o.output, MakeExecutable(std::move(runner), build.data), o.exe);
    return 0;
}

// Shared by Unpack and Info. On false, `message` holds the reason with the file's path in front,
// ready for Fail.
bool Load(const std::string& file, RGameData& game, std::string& message) {
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    if (!LoadGameFile(std::move(bytes), game, message)) {
        message = file + ": " + message;
        return false;
    }
    return true;
}

int Unpack(const ROptions& o) {
    RGameData game;
    std::string message;
    // The game is loaded completely before WriteProject runs, so an unreadable file leaves no
    // project folder behind.
    if (!Load(o.input, game, message)) return Fail(message);
    WriteProject(game, o.output);
    return 0;
}

int Info(const ROptions& o) {
    RGameData game;
    std::string message;
    if (!Load(o.input, game, message)) return Fail(message);
    std::cout << DescribeGame(game);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Handled before ParseArguments, which would refuse it as an unknown command. It must stand
    // alone: `build --help` is an unknown option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "qpack " << kVersionNumber << "\n";
        return 0;
    }
    ROptions o;
    if (std::string why = ParseArguments(args, o); !why.empty()) return Usage(why);
    try {
        if (o.command == "build") return Build(o, argv[0]);
        if (o.command == "unpack") return Unpack(o);
        if (o.command == "new") {
            WriteNewProject(o.output, o.input);
            std::cout << "Made " << o.output << ": play it with qrunner " << o.output << "\n";
            return 0;
        }
        // Only info is left here, as ParseArguments has refused every other word.
        return Info(o);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
