// The build's compile check: each broken piece of code is reported at its file,
// line and column with the resource it belongs to.
#include <gtest/gtest.h>

#include "Pack_Check.h"
#include "Pack_TestFolder.h"

namespace qr::pack {
namespace {

namespace fs = std::filesystem;
using test::PutFile;

// A project with code in every place the check reads: a script, object events,
// a time line, room and instance creation code, a trigger and a constant.
void PutProject(const fs::path& dir) {
    PutFile(dir / "game.toml",
            "[game]\nroom_order = [\"rm\"]\n"
            "[[constants]]\nname = \"LIVES\"\nvalue = \"3\"\n"
            "[resources]\nscripts = [\"scr_add\"]\nobjects = [\"obj_a\"]\n"
            "timelines = [\"tl\"]\nrooms = [\"rm\"]\ntriggers = [\"trg\"]\n");
    PutFile(dir / "scripts/scr_add.qsl", "return argument0 + argument1;\n");
    // The collision event's `number` names the other object, here obj_a itself, and a report
    // repeats that name as "collision obj_a event".
    PutFile(
        dir / "objects/obj_a.toml",
        "[[events]]\ntype = \"create\"\n[[events.actions]]\ncode = \"objects/obj_a.create.qsl\"\n"
        "[[events]]\ntype = \"collision\"\nnumber = \"obj_a\"\n"
        "[[events.actions]]\ncode = \"objects/obj_a.hit.qsl\"\n");
    PutFile(dir / "objects/obj_a.create.qsl", "x = scr_add(1, LIVES);\n");
    PutFile(dir / "objects/obj_a.hit.qsl", "y = 2;\n");
    PutFile(dir / "timelines/tl.toml",
            "[[moments]]\ntime = 5\n[[moments.actions]]\ncode = \"timelines/tl.5.qsl\"\n");
    PutFile(dir / "timelines/tl.5.qsl", "z = 1;\n");
    PutFile(dir / "rooms/rm.toml",
            "creation_code = \"rooms/rm.qsl\"\n[[instances]]\nobject = \"obj_a\"\nid = 100001\n"
            "creation_code = \"rooms/rm.i.qsl\"\n");
    PutFile(dir / "rooms/rm.qsl", "a = 1;\n");
    PutFile(dir / "rooms/rm.i.qsl", "b = 1;\n");
    PutFile(dir / "triggers/trg.toml", "condition = \"triggers/trg.qsl\"\n");
    PutFile(dir / "triggers/trg.qsl", "return x > 3;\n");
}

// Reads the folder anew on each call, so a test can rewrite files between two checks. ReadProject
// fills the game and the list of code sources together, and the checker takes both.
RCodeReport Check(const fs::path& dir) {
    RGameData game;
    std::vector<RCodeSource> code;
    ReadProject(dir, game, &code);
    return CheckProjectCode(game, code);
}

TEST(PackCheck, EveryBrokenPieceIsReportedAtItsPlace) {
    const fs::path dir = test::ScratchFolder("check") / "p";
    PutProject(dir);
    // The untouched project must check clean first; otherwise an error in a row below could come
    // from the project and not from the row's text.
    const RCodeReport good = Check(dir);
    EXPECT_EQ(good.errors, 0);
    // The message is evaluated only when the expectation fails, so lines[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(good.lines.empty()) << good.lines[0];

    // `text` replaces the whole of `file`, and `line` is the complete report expected for it, with
    // the path relative to the project folder.
    struct Row {
        const char* file;
        const char* text;
        std::string line;
    };
    const Row rows[] = {
        {"scripts/scr_add.qsl", "var a;\n a = ;\n",
         "scripts/scr_add.qsl:2:6: error: Unexpected symbol in expression. (script scr_add)"},
        {"objects/obj_a.create.qsl", "x = 1;\r\n\r\ny = no_such_thing(2);\r\n",
         "objects/obj_a.create.qsl:3:5: error: Unknown function or script: no_such_thing (object "
         "obj_a, create event)"},
        {"objects/obj_a.create.qsl", "x = scr_add(1, 2);\ny = point_distance(1, 2, 3);\n",
         "objects/obj_a.create.qsl:2:27: error: Wrong number of arguments to function or script. "
         "(object obj_a, create event)"},
        {"objects/obj_a.hit.qsl", "if x {",
         "objects/obj_a.hit.qsl:1:7: error: Symbol } expected. (object obj_a, collision obj_a "
         "event)"},
        {"timelines/tl.5.qsl", "\n\n  @",
         "timelines/tl.5.qsl:3:3: error: Unexpected symbol. (time line tl, moment 5)"},
        {"rooms/rm.qsl", "a = 1 +;",
         "rooms/rm.qsl:1:8: error: Unexpected symbol in expression. (creation code of room rm)"},
        {"rooms/rm.i.qsl", "b = (1;",
         "rooms/rm.i.qsl:1:7: error: Symbol ) expected. (creation code of instance 100001)"},
        {"triggers/trg.qsl", "return x >;",
         "triggers/trg.qsl:1:11: error: Unexpected symbol in expression. (trigger trg)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        // Writes all the files again, which mends the file broken by the row before; without it
        // the errors would add up from row to row.
        PutProject(dir);
        PutFile(dir / r.file, r.text);
        const RCodeReport report = Check(dir);
        EXPECT_EQ(report.errors, 1);
        // Stops the test on any other count, since the next line reads lines[0].
        ASSERT_EQ(report.lines.size(), 1u);
        EXPECT_EQ(report.lines[0], r.line);
    }
}

TEST(PackCheck, ConstantsAndUnavailableFunctions) {
    const fs::path dir = test::ScratchFolder("check_more") / "p";
    PutProject(dir);
    std::string manifest = test::GetFile(dir / "game.toml");
    // The 11 characters are the length of value = "3". The text must be present in the manifest:
    // if find returned npos, replace would throw out_of_range.
    manifest.replace(manifest.find("value = \"3\""), 11, "value = \"3 +\"");
    PutFile(dir / "game.toml", manifest);
    // Calls in comments and strings are no calls; a name before "(" across blanks is.
    // (Sprites from the editor's own resource files are not read by this runner.)
    PutFile(dir / "objects/obj_a.hit.qsl",
            "// sprite_add_sprite(0)\ns = \"sprite_add_sprite(0)\";\n  sprite_add_sprite (0);\n");
    // A warning adds a line to the report but does not count as an error, hence one error and two
    // lines. The create event still passes LIVES to scr_add, and that use brings no further error.
    const RCodeReport report = Check(dir);
    EXPECT_EQ(report.errors, 1);
    ASSERT_EQ(report.lines.size(), 2u);
    // The line is that of the value in the manifest, but the column counts within the value's own
    // code: "3 +" has three characters and the missing operand is noticed at column 4.
    EXPECT_EQ(report.lines[0],
              "game.toml:5:4: error: Unexpected symbol in expression. (constant LIVES)");
    EXPECT_EQ(report.lines[1],
              "objects/obj_a.hit.qsl:3:3: warning: the function sprite_add_sprite is not yet "
              "available in this runner (object obj_a, collision obj_a event)");
}

// Action arguments are compiled as the runner takes them: expressions, except
// those whose kind makes them text; a code action's argument 0 is a program.
TEST(PackCheck, ActionArguments) {
    const fs::path dir = test::ScratchFolder("check_args") / "p";
    PutProject(dir);
    // This replaces the object's whole table, so the create and collision events are gone and
    // their code files, though still in the folder, are no longer named by it.
    PutFile(dir / "objects/obj_a.toml",
            "[[events]]\ntype = \"step\"\n"
            "[[events.actions]]\nfunction = \"action_move_to\"\narguments = [\"x +\", \"y\"]\n"
            "[[events.actions]]\nfunction = \"action_message\"\narguments = [\"a +\"]\n"
            "argument_kinds = [1]\n"
            "[[events.actions]]\nkind = \"code\"\nexecution = \"code\"\n"
            "arguments = [\"x = ;\"]\n");
    const RCodeReport report = Check(dir);
    ASSERT_EQ(report.lines.size(), 2u);
    EXPECT_EQ(report.lines[0],
              "objects/obj_a.toml:5:4: error: Unexpected symbol in expression. (object obj_a, "
              "step event, argument 0 of action_move_to)");
    EXPECT_EQ(report.lines[1],
              "objects/obj_a.toml:13:5: error: Unexpected symbol in expression. (object obj_a, "
              "step event, code action)");
}

}  // namespace
}  // namespace qr::pack
