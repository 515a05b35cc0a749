/*
 * Turns the arguments after the program name into one RRunOptions value, or into a one-line error
 * at the first argument that does not parse. A single pass over the list has two phases: up to the
 * game's name an argument is an option or an option's value, and after it everything goes to the
 * game untouched. Parsing only fills fields; opening the named files and acting on the flags is
 * left to main and the run. The usage text is written by hand beside the parser, so a new option
 * needs a change in both.
 */
#include "runner/Run_Options.h"

#include <charconv>

namespace qr {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of end and
    // is refused. It skips no leading space, takes no plus sign, and reports a value too large for
    // T through ec.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* RunUsage() {
    return "Usage: qrunner [OPTIONS] [GAME] [GAME PARAMETERS...]\n"
           "Plays a game file, or a project folder built in memory as qpack builds it.\n"
           "Without GAME it plays the game appended to its own executable.\n"
           "\n"
           "  --headless          no visible window and no audio device; dialogs print one\n"
           "                      line on standard error and take their default answer\n"
           "  --steps N           end the game after N steps\n"
           "  --seed N            seed the random generator with N instead of the clock\n"
           "  --screenshot FILE   when the game ends, write the last presented frame (PNG)\n"
           "  --audio-out FILE    mix everything the game plays into FILE (WAV, 32-bit\n"
           "                      float, 48 kHz stereo) instead of the audio device,\n"
           "                      at the game's pace\n"
           "  --record FILE       write every input event with its step to FILE\n"
           "  --replay FILE       take the input from a recording instead of the player\n"
           "                      (with --seed the game runs exactly as recorded)\n"
           "  --debug-commands FILE  drive the debug window of a debug-mode game from FILE\n"
           "                      (lines AFTER_STEP COMMAND; output lines start 'debug: ')\n"
           "  --answers FILE      answer the game's dialogs in order from FILE, one line\n"
           "                      each (a button number, a text, a number, a file name)\n"
           "  --realtime          with --headless, still run at the game's speed\n"
           "  --keep-cwd          keep the current folder (default: the game file's folder)\n"
           "  --watch             GAME is a project folder: play it anew when a file changes\n"
           "  --functions         list the built-in functions with their state, then exit\n"
           "  --help, --version\n"
           "\n"
           "Exit status: 0 the game ran and ended; 1 loading or preparing failed;\n"
           "2 bad options, no game, a recording that cannot be read or written, or an\n"
           "answers file that cannot be read; 3 the game ended because of an error.\n";
}

std::optional<RRunOptions> ParseRunOptions(const std::vector<std::string>& args,
                                           std::string& error) {
    // An option given twice keeps its last value, since each branch overwrites the field.
    RRunOptions o;
    bool gameSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before any option, so even --help after GAME reaches the game instead of the
        // runner.
        if (gameSeen) {
            o.gameParameters.push_back(a);
            continue;
        }
        // Moves i onto the value, so the loop does not read it again as an option. Whatever stands
        // there is taken: "--record --headless" records to a file named --headless. At the end of
        // the list it sets error and returns null, and the caller must stop.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string("option ") + name + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--keep-cwd") {
            o.keepCwd = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--functions") {
            o.functions = true;
        } else if (a == "--steps") {
            const std::string* v = value("--steps");
            int64_t n = 0;
            if (!v) return std::nullopt;
            // 0 is a real limit and differs from no --steps at all, which leaves the optional
            // empty; StartSession passes -1 on for that case, so a negative count must not get
            // through.
            if (!ParseNumber(*v, n) || n < 0) {
                error = "--steps takes a whole number of 0 or more, not '" + *v + "'";
                return std::nullopt;
            }
            o.steps = n;
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            int64_t n = 0;
            if (!v) return std::nullopt;
            // Read as 64 bits so that both the signed and the unsigned 32-bit spelling fit: -1 and
            // 4294967295 give the same seed after the cast.
            if (!ParseNumber(*v, n) || n < INT32_MIN || n > int64_t(UINT32_MAX)) {
                error = "--seed takes a 32-bit whole number, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = uint32_t(n);
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--audio-out") {
            const std::string* v = value("--audio-out");
            if (!v) return std::nullopt;
            o.audioOut = *v;
        } else if (a == "--answers") {
            const std::string* v = value("--answers");
            if (!v) return std::nullopt;
            o.answers = *v;
        } else if (a == "--record" || a == "--replay") {
            const std::string* v = value(a.c_str());
            if (!v) return std::nullopt;
            (a == "--record" ? o.record : o.replay) = *v;
        } else if (a == "--debug-commands") {
            const std::string* v = value("--debug-commands");
            if (!v) return std::nullopt;
            o.debugCommands = *v;
        } else if (a == "--") {
            // Ends the options without naming a game: gameFile stays empty, which means the
            // runner's own executable, and the rest become its parameters.
            gameSeen = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" fails the size test above and is taken as GAME.
            error = "unknown option '" + a + "'";
            return std::nullopt;
        } else {
            o.gameFile = a;
            gameSeen = true;
        }
    }
    return o;
}

}  // namespace qr
