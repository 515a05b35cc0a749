/*
 * Checks the table of built-in functions: its size and order, argument counts, shared handlers and
 * printed listing. The table is shared by the whole process and filled by RegisterAllFunctions,
 * which FunctionIndex also calls, so an index found by name can go straight to FunctionAt.
 * Handlers are compared by address, or run through Call and ErrorOf where their effect matters.
 * One test passes small tables of its own to RegisterCatalogue and expects a refusal that leaves
 * the real table alone. Positions and totals are written out here, so adding or moving a function
 * means updating them as well.
 */
#include "library/Function_Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/Function_Call.h"

namespace qr {
namespace {

using test::Call;
using test::ErrorOf;
using test::FunctionIndex;

TEST(Catalogue, HoldsEveryFunctionOnceInCatalogueOrder) {
    RegisterAllFunctions();
    RegisterAllFunctions();  // a second call changes nothing
    // This stops the test when the size is wrong, because the rows below read positions up to
    // 1251.
    ASSERT_EQ(FunctionCount(), 1252);
    // insert reports false in its second member when the name is already there, which is how a
    // repeat shows up.
    std::set<std::string> names;
    for (int i = 0; i < FunctionCount(); ++i)
        EXPECT_TRUE(names.insert(FunctionAt(i).name).second) << "repeated: " << FunctionAt(i).name;

    // The first and last function of every family, at their registry positions.
    struct Row {
        int index;
        const char* name;
        int argc;
    };
    // Families lie next to each other without gaps: one ends at 134 and the next starts at 135.
    // The last four rows are samples from inside families; draw_sprite_general takes 16 arguments,
    // the most a call has room for.
    const Row rows[] = {
        {0, "action_path_old", 3},
        {134, "action_effect", 6},
        {135, "is_real", 1},
        {197, "lengthdir_y", 2},
        {198, "display_get_width", 0},
        {403, "surface_copy_part", 8},
        {404, "move_random", 2},
        {484, "sleep", 1},
        {485, "file_bin_open", 2},
        {563, "disk_size", kAnyArguments},
        {564, "splash_set_caption", 1},
        {660, "mouse_wait", 0},
        {661, "mplay_init_ipx", 0},
        {689, "mplay_ipaddress", 0},
        {690, "event_inherited", 0},
        {784, "date_is_today", 1},
        {785, "sprite_name", 1},
        {943, "room_tile_clear", 1},
        {944, "part_type_create", 0},
        {1025, "effect_clear", 0},
        {1026, "ds_set_precision", 1},
        {1135, "ds_grid_read", 2},
        {1136, "sound_play", 1},
        {1177, "MCI_command", 1},
        {1178, "d3d_start", 0},
        {1251, "d3d_model_floor", 9},
        {566, "splash_set_border", 1},
        {1127, "ds_grid_value_exists", 6},
        {791, "sprite_get_xoffset", 1},
        {337, "draw_sprite_general", 16},
    };
    for (const Row& row : rows) {
        // Names are plain character pointers, so the text must be compared and not the addresses.
        EXPECT_STREQ(FunctionAt(row.index).name, row.name) << row.index;
        EXPECT_EQ(FunctionAt(row.index).argc, row.argc) << row.name;
    }
}

TEST(Catalogue, OnlyTheListedFunctionsTakeAnyNumberOfArguments) {
    // A function that begins to accept any number of arguments must be added to this set, or the
    // range check below fails for it.
    const std::set<std::string> any = {"min",           "max",
                                       "mean",          "median",
                                       "choose",        "disk_free",
                                       "disk_size",     "external_define",
                                       "external_call", "execute_string",
                                       "execute_file",  "script_execute"};
    for (int i = 0; i < FunctionCount(); ++i) {
        const RFunctionRow& row = FunctionAt(i);
        if (any.count(row.name))
            EXPECT_EQ(row.argc, kAnyArguments) << row.name;
        else
            EXPECT_TRUE(row.argc >= 0 && row.argc <= kMaxArguments) << row.name;
    }
}

TEST(Catalogue, AliasesShareOneHandler) {
    // Each member is compared with the first of its group. The last group joins action functions
    // that share one handler although their names have nothing in common.
    const std::vector<std::vector<const char*>> groups = {
        {"make_color", "make_color_rgb"},
        {"move_bounce", "move_bounce_solid"},
        {"sprite_name", "sprite_get_name"},
        {"background_name", "background_get_name"},
        {"sound_name", "sound_get_name"},
        {"font_name", "font_get_name"},
        {"script_name", "script_get_name"},
        {"path_name", "path_get_name"},
        {"timeline_name", "timeline_get_name"},
        {"object_name", "object_get_name"},
        {"room_name", "room_get_name"},
        {"part_type_color", "part_type_color3"},
        {"part_type_alpha", "part_type_alpha3"},
        {"action_path_old", "action_draw_font", "action_draw_font_old", "action_fill_color",
         "action_line_color", "action_highscore"},
    };
    for (const auto& group : groups)
        for (const char* name : group)
            EXPECT_EQ(FunctionAt(FunctionIndex(name)).handler,
                      FunctionAt(FunctionIndex(group[0])).handler)
                << name;
}

TEST(Catalogue, ObsoleteActionsDoNothing) {
    for (const char* name : {"action_highscore", "action_path_old", "action_draw_font_old"}) {
        RValue result;
        // Six values are passed whatever the function declares: Call runs the handler directly,
        // without a check of the argument count.
        EXPECT_EQ(ErrorOf(name, {1, 2, 3, 4, 5, 6}, &result), "") << name;
        EXPECT_TRUE(result.IsReal() && result.Real() == 0) << name;
    }
}

TEST(Catalogue, FunctionsOfLaterWorkSayTheyAreNotAvailable) {
    // Whichever functions are still waiting for their family, the shared
    // handler names the one that was called.
    RegisterAllFunctions();
    // Three samples are enough. When no function is left with the shared handler, the loop ends
    // with nothing checked and the test still passes.
    int checked = 0;
    for (int i = 0; i < FunctionCount() && checked < 3; ++i) {
        const RFunctionRow& row = FunctionAt(i);
        if (row.handler != FunctionNotYetAvailable) continue;
        // A negative argc means any number. It is turned into 0 here, since converting it to
        // size_t would ask for an enormous vector.
        std::vector<RValue> args(size_t(row.argc < 0 ? 0 : row.argc));
        // One handler serves all these functions, so it can learn the name only from the current
        // function index that Call sets beforehand.
        EXPECT_EQ(ErrorOf(row.name, args),
                  "The function " + std::string(row.name) + " is not yet available.");
        ++checked;
    }
}

TEST(Catalogue, CodeExecutingFunctionsAreTheLanguagesOwn) {
    // Comparing addresses proves the binding without running any script code.
    EXPECT_EQ(FunctionAt(FunctionIndex("execute_string")).handler, Function_ExecuteString);
    EXPECT_EQ(FunctionAt(FunctionIndex("execute_file")).handler, Function_ExecuteFile);
    EXPECT_EQ(FunctionAt(FunctionIndex("script_execute")).handler, Function_ScriptExecute);
}

// Has the signature of a handler so that it can be bound. It is there for its address and is not
// called in this test.
void Nothing(CInstance*, CInstance*, int, RValue*, RValue&) {}

TEST(Catalogue, BindingsThatDoNotMatchTheCatalogueAreRefusedWithTheirFiles) {
    RegisterAllFunctions();
    const int before = FunctionCount();
    // The catalogue wants f and g. Table a binds f correctly and adds the unknown h; table b binds
    // g correctly and f a second time. One message per fault is expected, in table order, each
    // starting with the file of its table.
    const RCatalogueEntry catalogue[] = {{"f", 1}, {"g", 0}};
    const RFunctionBinding a[] = {{"f", Nothing}, {"h", Nothing}};
    const RFunctionBinding b[] = {{"g", Nothing}, {"f", Nothing}};
    const RBindingTable tables[] = {{"a.cpp", a}, {"b.cpp", b}};
    EXPECT_EQ(RegisterCatalogue(catalogue, tables),
              "a.cpp: 'h' is not in the catalogue\n"
              "b.cpp: 'f' is bound already in a.cpp\n");
    // f and g both had a usable binding, yet a single fault must keep the whole catalogue out.
    EXPECT_EQ(FunctionCount(), before);  // nothing was registered
}

TEST(Catalogue, PrintsOneLinePerFunctionAndASummary) {
    RegisterAllFunctions();
    std::ostringstream out;
    PrintFunctionCatalogue(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // 1252 function lines and one summary line.
    ASSERT_EQ(lines.size(), 1253u);
    // The padding is part of the expected text: index, name, argument count, state and source path
    // each keep their column, so a change of width in the printer breaks these lines.
    EXPECT_EQ(lines[0],
              "   0  action_path_old                            3  implemented  "
              "src/world/Function_ActionService.cpp");
    EXPECT_EQ(lines[1],
              "   1  action_set_sprite                          2  implemented  "
              "src/world/Function_ActionInstance.cpp");
    // min is entry 32 of the family that starts at 135, which gives index 167. A function with any
    // number of arguments prints the word any in the count column.
    EXPECT_EQ(lines[135 + 32],
              " 167  min                                      any  implemented  "
              "src/library/Function_Math.cpp");
    // The count is taken from the live table, so the summary check stays right as more functions
    // get a handler of their own.
    int implemented = 0;
    for (int i = 0; i < FunctionCount(); ++i)
        implemented += FunctionAt(i).handler != FunctionNotYetAvailable ? 1 : 0;
    EXPECT_EQ(lines.back(), "1252 functions: " + std::to_string(implemented) + " implemented, " +
                                std::to_string(1252 - implemented) + " not yet available");
}

}  // namespace
}  // namespace qr
