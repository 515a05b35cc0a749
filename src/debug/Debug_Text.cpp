/*
 * Turns values and game state into the plain text shown by the debugger. Built-in variables are
 * read by compiling their names as expressions and running them, so watches and listings share one
 * path: compile or fetch from the cache, execute, format. Global listings and watches run on a
 * temporary instance that lives for one call, while a local listing runs on the instance it
 * describes. Variables in the variable stores are read directly and appended below the built-in
 * ones.
 */
#include "debug/Debug_Text.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Main.h"
#include "lang/Variable_Main.h"
#include "world/Collision_Test.h"
#include "world/Instance_Class.h"
#include "world/Room_Run.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

namespace {

constexpr const char* kNewLine = "\r\n";

// The tolerance is absolute, not relative to x. Infinities and NaN fail the comparison, so they
// count as not whole.
bool NearWhole(double x) {
    return std::fabs(x - std::round(x)) <= 1e-12;
}

std::string Fixed(double x, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return buf;
}

// The compiled expression for a name or watch text: compiled once, kept.
const CCode* Compiled(std::string_view expression) {
    // Entries are never removed, so the pointers handed out stay valid. The transparent comparison
    // lets a string_view be looked up without building a string.
    static std::map<std::string, std::unique_ptr<CCode>, std::less<>> cache;
    auto it = cache.find(expression);
    if (it == cache.end()) {
        auto code = std::make_unique<CCode>(expression, true);
        // A text that fails to compile is stored as a null entry, so it is not compiled again on
        // every refresh.
        if (!code->Compile()) code.reset();
        ClearCodeError();
        it = cache.emplace(std::string(expression), std::move(code)).first;
    }
    return it->second.get();
}

// The value of `name` for `self`; a failed read shows what the run recorded.
std::string ValueOf(std::string_view name, CInstance* self) {
    const CCode* code = Compiled(name);
    if (!code) return "COMPILE ERROR";
    RValue v;
    if (!ExecuteCode(self, self, *code, v)) v = RValue("");
    // Clears an error raised by the expression, so that looking at a value does not leave one
    // behind for the game.
    ClearCodeError();
    return DebugValueText(v);
}

// Pads the name and its colon to 20 characters so that values line up: "keyboard_lastchar:" has 18
// and gets two spaces. A longer name is not cut; its value follows the colon at once.
std::string Line(std::string_view name, const std::string& value) {
    std::string line = std::string(name) + ":";
    if (line.size() < 20) line.resize(20, ' ');
    return line + value + kNewLine;
}

std::string Rule(size_t width) {
    return std::string(width, '_') + kNewLine;
}

// Lines for each group of names, separated by rules, for `self`.
std::string Listing(std::initializer_list<std::initializer_list<const char*>> groups,
                    CInstance* self) {
    std::string text;
    bool first = true;
    for (const auto& group : groups) {
        // Rules go between groups, with none after the last; callers add one themselves when
        // stored variables follow.
        if (!first) text += Rule(32);
        first = false;
        for (const char* name : group) text += Line(name, ValueOf(name, self));
    }
    return text;
}

std::string StoreLines(const CVariableList& store) {
    std::string text;
    for (int i = 0; i < store.Count(); ++i) {
        RValue v;
        store.GetVar(store.At(i).id, 0, v);
        text += Line(VariableName(store.At(i).id), DebugValueText(v));
    }
    return text;
}

CInstance* FindInstance(std::string_view what) {
    const CRoomState* room = World().running;
    if (!room) return nullptr;
    char* end = nullptr;
    const std::string text(what);
    const long id = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" counts, "12abc" does not. The test for empty text is
    // needed because strtol would also stop at the terminator there.
    const bool numeric = !text.empty() && end && *end == '\0';
    for (int32_t i = 0; numeric && i < room->InstanceCount(); ++i)
        if (CInstance* inst = room->InstanceAt(i); inst->id == id) return inst;
    // Reached as well when a number matched no id; the text is then tried as an object name.
    const int32_t object = Game().objects.Find(text);
    for (int32_t i = 0; object >= 0 && i < room->InstanceCount(); ++i) {
        CInstance* inst = room->InstanceAt(i);
        // Destroyed instances are passed over here, whereas the search by id above accepts them.
        if (!inst->destroyed && inst->object_index == object) return inst;
    }
    return nullptr;
}

// A temporary instance for the length of one evaluation or listing.
class CTemporary {
public:
    CTemporary() : m_inst(MakeTemporaryInstance()) {}
    ~CTemporary() { FreeTemporaryInstance(m_inst); }
    // A copy would free the same instance a second time.
    CTemporary(const CTemporary&) = delete;
    CTemporary& operator=(const CTemporary&) = delete;
    CInstance* Get() const { return m_inst; }

private:
    CInstance* m_inst;
};

}  // namespace

std::string DebugValueText(const RValue& v) {
    std::string text;
    if (v.IsString()) {
        text = v.String();
    } else {
        const double x = v.Real();
        // The bound keeps the cast within int64_t, whose largest value is about 9.22e18. Going
        // through an integer also shows -0.0 as "0".
        if (NearWhole(x) && std::fabs(x) < 9.2e18) {
            text = std::to_string(int64_t(std::round(x)));
        } else {
            // The first scale that makes x whole wins. 0.5 gives 50 at the first and shows as
            // "0.50"; 0.125 gives 12.5, then 1250, and shows as "0.1250"; one third fits none and
            // keeps 10 decimals.
            const double multipliers[] = {100, 10000, 1000000, 100000000};
            int decimals = 10;
            for (int k = 0; k < 4; ++k)
                if (NearWhole(x * multipliers[k])) {
                    decimals = 2 * (k + 1);
                    break;
                }
            text = Fixed(x, decimals);
        }
    }
    // Strings may hold NUL characters, which would cut the text short wherever it is read as a C
    // string.
    std::erase(text, '\0');
    return text;
}

std::string DebugEvaluate(std::string_view expression) {
    CTemporary temp;
    return ValueOf(expression, temp.Get());
}

// The caller provides room for one string per expression; values[i] belongs to expressions[i].
void DebugEvaluateAll(std::span<const std::string_view> expressions, std::string* values) {
    if (expressions.empty()) return;
    CTemporary temp;
    for (size_t i = 0; i < expressions.size(); ++i) values[i] = ValueOf(expressions[i], temp.Get());
}

std::string GlobalVariablesText() {
    CTemporary temp;
    std::string text =
        Listing({{"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key",
                  "keyboard_lastkey", "keyboard_lastchar", "keyboard_string"},
                 {"score", "lives", "health", "room", "room_width", "room_height", "room_speed",
                  "room_persistent", "cursor_sprite"},
                 {"working_directory", "temp_directory", "program_directory", "secure_mode",
                  "error_occurred", "error_last"}},
                temp.Get());
    const std::string own = StoreLines(Globals());
    // The rule appears only when there are stored variables to set apart.
    if (!own.empty()) text += Rule(32) + own;
    return text;
}

std::string LocalVariablesText(std::string_view what) {
    CInstance* inst = FindInstance(what);
    if (!inst) return "NO SUCH INSTANCE EXISTS";
    std::string text = Listing(
        {{"x", "y", "direction", "speed", "hspeed", "vspeed", "friction", "gravity",
          "gravity_direction"},
         {"id", "object_index", "sprite_index", "image_index", "image_single", "image_speed",
          "image_xscale", "image_yscale", "mask_index", "solid", "visible", "persistent", "depth"},
         {"path_index", "path_position", "path_orientation", "path_scale"}},
        inst);
    const std::string own = StoreLines(inst->locals);
    if (!own.empty()) text += Rule(32) + own;
    return text;
}

std::string AllInstancesText() {
    // The rule is 36 wide to match the row format below: 6 + 1 + 14 + 1 + 14.
    std::string text = std::string("   Id     Object Name    Sprite Name") + kNewLine + Rule(36);
    const CRoomState* room = World().running;
    for (int32_t i = 0; room && i < room->InstanceCount(); ++i) {
        const CInstance* inst = room->InstanceAt(i);
        if (inst->destroyed) continue;
        char buf[128];
        // Names are right-aligned; one longer than 14 characters pushes the row wider, and the
        // buffer cuts a row at 127.
        std::snprintf(buf, sizeof buf, "%6d %14s %14s", inst->id,
                      Game().objects.Name(inst->object_index).c_str(),
                      Game().sprites.Name(inst->sprite_index).c_str());
        text += std::string(buf) + kNewLine;
    }
    return text;
}

int32_t InstanceUnderMouse() {
    const CRoomState* room = World().running;
    if (!room) return -1;
    CTemporary temp;
    // Both names come from the same cache as the watches, so they are compiled on first use only.
    const CCode* mx = Compiled("mouse_x");
    const CCode* my = Compiled("mouse_y");
    RValue x, y;
    if (!mx || !my || !ExecuteCode(temp.Get(), temp.Get(), *mx, x) ||
        !ExecuteCode(temp.Get(), temp.Get(), *my, y))
        return -1;
    int32_t found = -1;
    for (int32_t i = 0; i < room->InstanceCount(); ++i) {
        const CInstance* inst = room->InstanceAt(i);
        // The loop does not stop at a hit, so with overlapping instances the later one in the
        // room's order is returned.
        if (ContainsPoint(*inst, true, x.Real(), y.Real())) found = inst->id;
    }
    return found;
}

}  // namespace qr
