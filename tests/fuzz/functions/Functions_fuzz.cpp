// Calls the registered built-in functions at random, with extreme and random
// arguments, in a running game world: a room with instances of an object that
// has a sprite. Each input is a list of calls; the world is built afresh for
// every input. No call may crash, hang or trip a sanitizer: a bad argument is
// reported as a run-time error, never more.
//
// The process runs in a folder of its own with secure mode on (so no call
// writes outside it), an in-memory registry and the null devices. Left out, and
// why, are the functions in kSkipped and kSkippedPrefixes; reals given to the
// functions in kSized are kept small, since a game may ask for as much memory as it likes and the
// fuzzer's memory limit would take that for a fault.
//
// An input is read byte by byte: two bytes choose the function; for one that
// takes any number of arguments a byte gives their count; each argument is one
// byte of kind and its payload (see Argument).
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "data/Game_Settings.h"
#include "graphics/Graphics_D3D.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Lang_Hooks.h"
#include "library/Function_Catalogue.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Net.h"
#include "platform/Platform_Registry.h"
#include "world/Action_Main.h"
#include "world/Room_Main.h"
#include "world/Variable_World.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace {

// Would block, end or replace the process, reach outside it (programs, web
// pages, libraries, the desktop's clipboard), or run code given as text (a
// loop in it would hang the target; the compiler has its own fuzz target).
constexpr std::string_view kSkipped[] = {
    "sleep",
    "keyboard_wait",
    "mouse_wait",
    "screen_wait_vsync",
    "execute_program",
    "execute_shell",
    "execute_string",
    "execute_file",
    "external_define",
    "external_call",
    "external_free",
    "MCI_command",
    "clipboard_set_text",
    "clipboard_get_text",
    "clipboard_has_text",
    "set_program_priority",
    // Finding and joining sessions wait for answers (up to seconds).
    "mplay_session_find",
    "mplay_session_join",
};
constexpr std::string_view kSkippedPrefixes[] = {
    "external_define", "external_call",  "splash_",          "action_splash",
    "action_sleep",    "action_webpage", "action_show_video"};

// Take sizes or counts (cells, characters, pixels, steps, particles) among
// their arguments: names starting so.
constexpr std::string_view kSized[] = {
    "ds_grid_",
    "string_repeat",
    "string_format",
    "surface_",
    "sprite_create",
    "background_create",
    "screen_save_part",
    "move_contact",
    "move_outside",
    "action_move_contact",
    "draw_set_circle_precision",
    "mp_",
    "part_",
    "action_part",
    "effect_",
    "action_effect",
};

const double kReals[] = {0,
                         1,
                         -1,
                         0.5,
                         -0.5,
                         2.5,
                         31999,
                         32000,
                         100001,
                         100002,
                         1e9,
                         -1e9,
                         2147483647,
                         2147483648.0,
                         -2147483649.0,
                         4294967296.0,
                         9.3e18,
                         -9.3e18,
                         1e300,
                         -1e300,
                         1e-300,
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()};
const char* const kTexts[] = {"",          "a",     "0",     "-1",  "1e9", "obj", "rm", "spr",
                              "sub/x.txt", "..\\x", "C:\\x", "C:x", "#",   "%",   "\\", "é"};

struct CInput {
    const uint8_t* at;
    const uint8_t* end;
    bool Empty() const { return at >= end; }
    uint8_t Byte() { return at < end ? *at++ : 0; }
};

bool Skipped(std::string_view name) {
    for (std::string_view s : kSkipped)
        if (name == s) return true;
    for (std::string_view p : kSkippedPrefixes)
        if (name.starts_with(p)) return true;
    return false;
}

bool Sized(std::string_view name) {
    for (std::string_view p : kSized)
        if (name.starts_with(p)) return true;
    return false;
}

// Kinds: 0-3 a real from kReals; 4 a small whole number; 5 a real of 8 bytes;
// 6 a text from kTexts; 7 a text of up to 15 bytes from the input.
qr::RValue Argument(CInput& in, bool sized) {
    const uint8_t kind = in.Byte() % 8;
    if (kind == 6) return qr::RValue(std::string(kTexts[in.Byte() % std::size(kTexts)]));
    if (kind == 7) {
        std::string s;
        for (int n = in.Byte() % 16; n > 0 && !in.Empty(); --n) s += char(in.Byte());
        return qr::RValue(s);
    }
    double v = 0;
    if (kind == 4) {
        v = double(int8_t(in.Byte()));
    } else if (kind == 5) {
        uint8_t b[8] = {};
        for (uint8_t& x : b) x = in.Byte();
        std::memcpy(&v, b, 8);
    } else {
        v = kReals[in.Byte() % std::size(kReals)];
    }
    if (sized && !(std::fabs(v) <= 64)) v = std::isnan(v) ? 0 : std::copysign(64, v);
    return qr::RValue(v);
}

qr::EErrorChoice IgnoreErrors(std::string_view, bool) {
    return qr::EErrorChoice::Ignore;
}

void BuildWorld() {
    qr::Game() = qr::RGameData();
    qr::World() = qr::RWorldState();
    qr::ClearPreparedActions();
    qr::ResetErrorState();
    qr::ReleaseDevice();  // a fresh recording device: its log starts empty
    auto sprite = std::make_unique<qr::CSprite>();
    qr::TBitmap32 image;
    image.Resize(8, 8);
    sprite->images.push_back(std::move(image));
    sprite->bboxRight = sprite->bboxBottom = 7;
    qr::Game().sprites.items.push_back(std::move(sprite));
    qr::Game().sprites.names.push_back("spr");
    auto object = std::make_unique<qr::CObject>();
    object->sprite = 0;
    qr::Game().objects.items.push_back(std::move(object));
    qr::Game().objects.names.push_back("obj");
    for (const char* name : {"rm", "rm_b"}) {
        auto room = std::make_unique<qr::CRoom>();
        room->instances = {{8, 8, 0, 100001, ""}, {40, 16, 0, 100002, ""}};
        qr::Game().rooms.items.push_back(std::move(room));
        qr::Game().rooms.names.push_back(name);
        qr::Game().roomOrder.push_back(qr::Game().rooms.Count() - 1);
    }
    qr::PrepareObjectActions();
    qr::World().gameRunning = true;
    qr::GameStart();
}

std::vector<int> g_callable;  // registry indices of the functions the target calls

}  // namespace

// The font functions reach fontconfig, whose caches live until the process
// ends (the tests' suppressions list them too); our own code is never listed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "qr_fuzz_functions_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static std::string root = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(root, ec);
    });
    fs::create_directories(root + "/tmp");
    fs::current_path(root);
    qr::files::SetPathRoots({root + "/tmp", root + "/drives"});
    qr::Session().secureMode = true;
    qr::Session().headless = true;
    qr::Session().tempFolder = qr::files::HostToGame(root + "/tmp");
    qr::SetRegistry(qr::OpenRegistryMemory());
    static std::vector<std::string> launched;  // nothing starts, should a call get that far
    qr::files::SetLauncher(qr::files::MakeRecordingLauncher(&launched));
    qr::RegisterAllFunctions();
    qr::RegisterWorldVariables();
    qr::RegisterBuiltinConstants();
    qr::InstallInstanceWorld();
    // Sessions stay inside this process: no datagram or connection leaves it.
    qr::net::UseLoopbackNet(true);
    qr::LanguageHooks().errorWindow = IgnoreErrors;
    qr::GameSettings().DisplayErrors = false;
    qr::GameSettings().WriteErrors = false;
    for (int i = 0; i < qr::FunctionCount(); ++i)
        if (!Skipped(qr::FunctionAt(i).name)) g_callable.push_back(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BuildWorld();
    CInput in{data, data + size};
    for (int calls = 0; calls < 24 && !in.Empty(); ++calls) {
        const int pick = (in.Byte() << 8) | in.Byte();
        const int index = g_callable[size_t(pick) % g_callable.size()];
        const qr::RFunctionRow& f = qr::FunctionAt(index);
        const int argc = f.argc == qr::kAnyArguments ? in.Byte() % 17 : f.argc;
        const bool sized = Sized(f.name);
        std::vector<qr::RValue> args(qr::kMaxArguments);
        for (int a = 0; a < argc; ++a) args[size_t(a)] = Argument(in, sized);
        qr::CRoomState* room = qr::World().running;
        qr::CInstance* self = room ? room->InstanceAt(0) : nullptr;
        qr::CInstance* temp = self ? nullptr : qr::MakeTemporaryInstance();
        qr::RValue result;
        qr::SetCurrentFunctionIndex(index);
        f.handler(self ? self : temp, self ? self : temp, argc, args.data(), result);
        if (temp) qr::FreeTemporaryInstance(temp);
        qr::ResetErrorState();
    }
    return 0;
}
