#include "lang/Code_Constant.h"

#include <unordered_map>
#include <vector>

#include "data/Game_Data.h"
#include "data/Trigger_Class.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Instance.h"
#include "lang/Code_Main.h"

namespace qr {

namespace {

// names and values run in parallel: entry i is names[i] with values[i]. Adding a name again
// removes nothing, so indices stay put and newest alone decides which entry a lookup sees.
struct RConstantTable {
    std::vector<std::string> names;
    std::vector<RValue> values;
    std::unordered_map<std::string, int> newest;  // name -> latest entry
};

RConstantTable& Table() {
    // Built on the first call, so the table exists whichever code reaches it first.
    static RConstantTable table;
    return table;
}

// A row names one constant, or with `count` > 1 the run name+first ..
// name+(first+count-1) whose values rise by one from `value`.
struct RConstantRow {
    const char* name;
    double value;
    // A count of 1 registers the bare name and leaves first unread; a longer run appends a number,
    // so {"vk_f", 112, 12, 1} gives vk_f1 = 112 up to vk_f12 = 123.
    int count = 1;
    int first = 0;
};

// ORDER the families and their members as registered; 289 constants in all.
constexpr RConstantRow kBuiltinConstants[] = {
    {"self", -1},
    {"other", -2},
    {"all", -3},
    {"noone", -4},
    {"global", -5},
    {"local", -7},
    {"true", 1},
    {"false", 0},
    {"pi", 3.141592653589793},
    {"pr_pointlist", 1},
    {"pr_linelist", 2},
    {"pr_linestrip", 3},
    {"pr_trianglelist", 4},
    {"pr_trianglestrip", 5},
    {"pr_trianglefan", 6},
    {"c_aqua", 16776960},
    {"c_black", 0},
    {"c_blue", 16711680},
    {"c_dkgray", 4210752},
    {"c_fuchsia", 16711935},
    {"c_gray", 8421504},
    {"c_green", 32768},
    {"c_lime", 65280},
    {"c_ltgray", 12632256},
    {"c_maroon", 128},
    {"c_navy", 8388608},
    {"c_olive", 32896},
    {"c_purple", 8388736},
    {"c_red", 255},
    {"c_silver", 12632256},
    {"c_teal", 8421376},
    {"c_white", 16777215},
    {"c_yellow", 65535},
    {"c_orange", 4235519},
    {"bm_normal", 0},
    {"bm_add", 1},
    {"bm_max", 2},
    {"bm_subtract", 3},
    {"bm_zero", 1},
    {"bm_one", 2},
    {"bm_src_color", 3},
    {"bm_inv_src_color", 4},
    {"bm_src_alpha", 5},
    {"bm_inv_src_alpha", 6},
    {"bm_dest_alpha", 7},
    {"bm_inv_dest_alpha", 8},
    {"bm_dest_color", 9},
    {"bm_inv_dest_color", 10},
    {"bm_src_alpha_sat", 11},
    {"se_none", 0},
    {"se_chorus", 1},
    {"se_echo", 2},
    {"se_flanger", 4},
    {"se_gargle", 8},
    {"se_reverb", 16},
    {"se_compressor", 32},
    {"se_equalizer", 64},
    {"fa_left", 0},
    {"fa_center", 1},
    {"fa_right", 2},
    {"fa_top", 0},
    {"fa_middle", 1},
    {"fa_bottom", 2},
    {"mb_any", -1},
    {"mb_none", 0},
    {"mb_left", 1},
    {"mb_right", 2},
    {"mb_middle", 3},
    {"vk_nokey", 0},
    {"vk_anykey", 1},
    {"vk_enter", 13},
    {"vk_return", 13},
    {"vk_shift", 16},
    {"vk_control", 17},
    {"vk_alt", 18},
    {"vk_escape", 27},
    {"vk_space", 32},
    {"vk_backspace", 8},
    {"vk_tab", 9},
    {"vk_pause", 19},
    {"vk_printscreen", 44},
    {"vk_left", 37},
    {"vk_right", 39},
    {"vk_up", 38},
    {"vk_down", 40},
    {"vk_home", 36},
    {"vk_end", 35},
    {"vk_delete", 46},
    {"vk_insert", 45},
    {"vk_pageup", 33},
    {"vk_pagedown", 34},
    {"vk_f", 112, 12, 1},
    {"vk_numpad", 96, 10, 0},
    {"vk_divide", 111},
    {"vk_multiply", 106},
    {"vk_subtract", 109},
    {"vk_add", 107},
    {"vk_decimal", 110},
    {"vk_lshift", 160},
    {"vk_lcontrol", 162},
    {"vk_lalt", 164},
    {"vk_rshift", 161},
    {"vk_rcontrol", 163},
    {"vk_ralt", 165},
    {"ev_create", 0},
    {"ev_destroy", 1},
    {"ev_step", 3},
    {"ev_alarm", 2},
    {"ev_keyboard", 5},
    {"ev_mouse", 6},
    {"ev_collision", 4},
    {"ev_other", 7},
    {"ev_draw", 8},
    {"ev_keypress", 9},
    {"ev_keyrelease", 10},
    {"ev_trigger", 11},
    {"ev_left_button", 0},
    {"ev_right_button", 1},
    {"ev_middle_button", 2},
    {"ev_no_button", 3},
    {"ev_left_press", 4},
    {"ev_right_press", 5},
    {"ev_middle_press", 6},
    {"ev_left_release", 7},
    {"ev_right_release", 8},
    {"ev_middle_release", 9},
    {"ev_mouse_enter", 10},
    {"ev_mouse_leave", 11},
    {"ev_global_press", 12},
    {"ev_global_release", 13},
    {"ev_joystick1_left", 16},
    {"ev_joystick1_right", 17},
    {"ev_joystick1_up", 18},
    {"ev_joystick1_down", 19},
    {"ev_joystick1_button", 21, 8, 1},
    {"ev_joystick2_left", 31},
    {"ev_joystick2_right", 32},
    {"ev_joystick2_up", 33},
    {"ev_joystick2_down", 34},
    {"ev_joystick2_button", 36, 8, 1},
    {"ev_global_left_button", 50},
    {"ev_global_right_button", 51},
    {"ev_global_middle_button", 52},
    {"ev_global_left_press", 53},
    {"ev_global_right_press", 54},
    {"ev_global_middle_press", 55},
    {"ev_global_left_release", 56},
    {"ev_global_right_release", 57},
    {"ev_global_middle_release", 58},
    {"ev_mouse_wheel_up", 60},
    {"ev_mouse_wheel_down", 61},
    {"ev_outside", 0},
    {"ev_boundary", 1},
    {"ev_game_start", 2},
    {"ev_game_end", 3},
    {"ev_room_start", 4},
    {"ev_room_end", 5},
    {"ev_no_more_lives", 6},
    {"ev_animation_end", 7},
    {"ev_end_of_path", 8},
    {"ev_no_more_health", 9},
    {"ev_user", 10, 16, 0},
    {"ev_close_button", 30},
    {"ev_step_normal", 0},
    {"ev_step_begin", 1},
    {"ev_step_end", 2},
    {"ty_real", 0},
    {"ty_string", 1},
    {"dll_cdecl", 0},
    {"dll_stdcall", 1},
    {"fa_readonly", 1},
    {"fa_hidden", 2},
    {"fa_sysfile", 4},
    {"fa_volumeid", 8},
    {"fa_directory", 16},
    {"fa_archive", 32},
    {"cr_default", 0},
    {"cr_none", -1},
    {"cr_arrow", -2},
    {"cr_arrrow", -2},
    {"cr_cross", -3},
    {"cr_beam", -4},
    {"cr_size_nesw", -6},
    {"cr_size_ns", -7},
    {"cr_size_nwse", -8},
    {"cr_size_we", -9},
    {"cr_uparrow", -10},
    {"cr_hourglass", -11},
    {"cr_drag", -12},
    {"cr_nodrop", -13},
    {"cr_hsplit", -14},
    {"cr_vsplit", -15},
    {"cr_multidrag", -16},
    {"cr_sqlwait", -17},
    {"cr_no", -18},
    {"cr_appstart", -19},
    {"cr_help", -20},
    {"cr_handpoint", -21},
    {"cr_size_all", -22},
    {"pt_shape_pixel", 0},
    {"pt_shape_disk", 1},
    {"pt_shape_square", 2},
    {"pt_shape_line", 3},
    {"pt_shape_star", 4},
    {"pt_shape_circle", 5},
    {"pt_shape_ring", 6},
    {"pt_shape_sphere", 7},
    {"pt_shape_flare", 8},
    {"pt_shape_spark", 9},
    {"pt_shape_explosion", 10},
    {"pt_shape_cloud", 11},
    {"pt_shape_smoke", 12},
    {"pt_shape_snow", 13},
    {"ps_distr_linear", 0},
    {"ps_distr_gaussian", 1},
    {"ps_distr_invgaussian", 2},
    {"ps_shape_rectangle", 0},
    {"ps_shape_ellipse", 1},
    {"ps_shape_diamond", 2},
    {"ps_shape_line", 3},
    {"ps_force_constant", 0},
    {"ps_force_linear", 1},
    {"ps_force_quadratic", 2},
    {"ps_deflect_vertical", 0},
    {"ps_deflect_horizontal", 1},
    {"ps_change_all", 0},
    {"ps_change_shape", 1},
    {"ps_change_motion", 2},
    {"ef_explosion", 0},
    {"ef_ring", 1},
    {"ef_ellipse", 2},
    {"ef_firework", 3},
    {"ef_smoke", 4},
    {"ef_smokeup", 5},
    {"ef_star", 6},
    {"ef_spark", 7},
    {"ef_flare", 8},
    {"ef_cloud", 9},
    {"ef_rain", 10},
    {"ef_snow", 11},
};

// A run counts as the number of names it expands to, so {"ev_user", 10, 16, 0} adds 16. The sum is
// taken at compile time, and a row added without updating kBuiltinConstantCount stops the build.
constexpr int CountConstants() {
    int n = 0;
    for (const RConstantRow& r : kBuiltinConstants) n += r.count;
    return n;
}
static_assert(CountConstants() == kBuiltinConstantCount);

bool FindResource(const std::string& name, RValue& value) {
    const RGameData& g = Game();
    // All nine lookups run before a result is looked at, and their order in this array is the
    // precedence: with an object and a sprite both called ball, the object's index is returned.
    const int found[] = {g.objects.Find(name),     g.sprites.Find(name), g.sounds.Find(name),
                         g.backgrounds.Find(name), g.paths.Find(name),   g.fonts.Find(name),
                         g.timelines.Find(name),   g.scripts.Find(name), g.rooms.Find(name)};
    // Index 0 is a valid resource, so only a negative result means not found.
    for (int index : found)
        if (index >= 0) {
            value.SetReal(index);
            return true;
        }
    return false;
}

bool IsValidName(const std::string& s) {
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (s.empty() || !letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Strips bytes up to 32, which covers spaces, tabs and line ends. The cast to uint8_t matters
// where char is signed: a byte such as 0xE9 would be negative and be cut off as blank. A text of
// blanks only ends with b == e and gives an empty string.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && uint8_t(s[b]) <= 32) ++b;
    while (e > b && uint8_t(s[e - 1]) <= 32) --e;
    return std::string(s.substr(b, e - b));
}

// Compiles and evaluates one value text with a temporary instance.
bool EvaluateConstant(const std::string& text, RValue& value) {
    CCode code(text, true);
    // Returning here leaves nothing to free, because the instance is made only after the text has
    // compiled.
    if (!code.Compile()) return false;
    IInstanceWorld& world = InstanceWorld();
    CInstance* temp = world.MakeTemporary();
    // The instance serves as both self and other, since ExecuteCode refuses a null one for
    // anything but a constant unit. On failure value holds the text ERROR, so callers must go by
    // the return value; the instance is freed either way.
    bool ok = ExecuteCodeOrError(temp, temp, code, value);
    world.FreeTemporary(temp);
    return ok;
}

}  // namespace

void RegisterBuiltinConstants() {
    for (const RConstantRow& r : kBuiltinConstants) {
        if (r.count == 1) {
            AddConstant(r.name, r.value);
            continue;
        }
        // Number and value rise together: for ev_user, i = 3 registers ev_user3 with 13.
        for (int i = 0; i < r.count; ++i)
            AddConstant(r.name + std::to_string(r.first + i), r.value + i);
    }
}

void AddConstant(std::string_view name, const RValue& value) {
    RConstantTable& t = Table();
    t.names.emplace_back(name);
    t.values.push_back(value);
    // Assigning through [] replaces an older index, which makes the later entry win: adding x
    // twice to an empty table leaves entries 0 and 1, with newest at 1.
    t.newest[std::string(name)] = int(t.names.size() - 1);
}

int ConstantCount() {
    return int(Table().names.size());
}
std::string_view ConstantName(int i) {
    return Table().names[size_t(i)];
}
const RValue& ConstantValue(int i) {
    return Table().values[size_t(i)];
}

void ClearConstants() {
    Table() = RConstantTable();
}

// value is written only on success. A resource or trigger name hides a table entry: a game
// constant named like a sprite yields the sprite's index.
bool FindConstant(std::string_view name, RValue& value) {
    std::string key(name);
    if (FindResource(key, value)) return true;
    const auto& triggers = Game().triggers;
    // The slot number is the value, so empty slots are skipped but still counted: with slot 0
    // empty, a match in slot 1 gives 1. The first match wins here, unlike in the table.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] && triggers[i]->constantName == key) {
            value.SetReal(double(i));
            return true;
        }
    const RConstantTable& t = Table();
    auto it = t.newest.find(key);
    if (it == t.newest.end()) return false;
    value = t.values[size_t(it->second)];
    return true;
}

// Each constant is stored before the next is evaluated, so a lookup made for a later value can
// find the earlier ones, and the order of the span matters. On failure the constants already added
// stay in the table.
bool DefineUserConstants(std::span<const RUserConstantText> constants) {
    for (const RUserConstantText& c : constants) {
        std::string name = Trim(c.name);
        if (!IsValidName(name)) {
            ShowPlainMessage("Constant name " + name + "  is not valid.");
            return false;
        }
        RValue value;
        if (!EvaluateConstant(c.value, value)) {
            ShowPlainMessage("Value for constant " + name + "  is not valid.");
            return false;
        }
        AddConstant(name, value);
    }
    return true;
}

bool DefineGameConstants() {
    // Copies each name and text, so the list handed on does not refer to Game() while the texts
    // are run.
    std::vector<RUserConstantText> list;
    for (const RUserConstant& c : Game().constants) list.push_back({c.name, c.value});
    return DefineUserConstants(list);
}

}  // namespace qr
