// The Files family, called as QSL calls it, in a folder of its own: binary and
// text files, the legacy file, the file system, secure mode, the registry and
// ini files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Test_Folder.h"
#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "library/File_Parameters.h"
#include "library/File_Text.h"
#include "library/Function_Call.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Registry.h"

namespace qr {
namespace {

namespace fs = std::filesystem;
using test::Call;
using test::ErrorOf;

// Call and ErrorOf take their arguments as RValues, so text goes through S while numbers are
// written as plain doubles.
RValue S(const std::string& s) {
    return RValue(s);
}

// Reads in binary, so a test sees \r\n exactly as stored. A file that cannot be opened gives an
// empty string, so a comparison with non-empty text also fails when the file is missing.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before the next call opens the file.
void Put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Each test runs in a fresh current folder, with drives mapped below it, an
// in-memory registry and secure mode off.
class Files : public ::testing::Test {
protected:
    // The old folder and path roots are saved before they are replaced, because TearDown puts both
    // back. The legacy file and the open ini file are not held by the fixture, so they are closed
    // here in case an earlier test left them open.
    void SetUp() override {
        m_saved = fs::current_path();
        m_root = test::MakeTestFolder("qr_files_");
        // The game folder sits one level below m_root, so a name such as ..\x.bin still lands
        // inside the tree that the tests can search and TearDown deletes.
        fs::create_directories(m_root / "game");
        fs::current_path(m_root / "game");
        m_roots = files::GetPathRoots();
        // Names with a drive letter resolve below m_root/drives, for example C:\elsewhere.bin to
        // drives/c/elsewhere.bin, so no test touches a real root folder.
        files::SetPathRoots({(m_root / "tmp").string(), (m_root / "drives").string(), ""});
        SetRegistry(OpenRegistryMemory());
        Session().secureMode = false;
        LanguageHooks().errorWindow = test::IgnoreEveryError;
        Call("file_close");
        Call("ini_close");
    }
    void TearDown() override {
        // 32 is the size of each handle table, as TablesHoldThirtyTwoFiles shows. ErrorOf hands
        // back the message for a handle that is not open, and the loop ignores it.
        for (int h = 1; h <= 32; ++h) {  // close whatever a test left open, quietly
            ErrorOf("file_bin_close", {double(h)});
            ErrorOf("file_text_close", {double(h)});
        }
        Call("file_close");
        Call("ini_close");
        Session().secureMode = false;
        files::SetPathRoots(m_roots);
        // The process must leave the game folder before it is deleted. Otherwise the next SetUp
        // would ask for a current folder that no longer exists.
        fs::current_path(m_saved);
        fs::remove_all(m_root);
    }
    // m_root is the folder tree of this test, and m_saved is the folder the process was in before
    // it.
    fs::path m_root, m_saved;
    // The path roots in force before the test, restored by TearDown.
    files::PathRoots m_roots;
};

TEST_F(Files, BinaryFilesReadWriteSeekAndRewrite) {
    const RValue h = Call("file_bin_open", {S("data.bin"), 1.0});
    ASSERT_EQ(h.Real(), 1);
    // 65 is stored as A. 322 is 256 + 66, so its low byte is 0x42, and -1 becomes 0xFF.
    for (double b : {65.0, 322.0, -1.0}) Call("file_bin_write_byte", {h, b});  // low 8 bits
    EXPECT_EQ(Call("file_bin_size", {h}).Real(), 3);
    EXPECT_EQ(Call("file_bin_position", {h}).Real(), 3);
    Call("file_bin_close", {h});
    EXPECT_EQ(Slurp("data.bin"), std::string("A\x42\xFF", 3));

    const RValue r = Call("file_bin_open", {S("DATA.BIN"), 2.0});  // names ignore case
    // Reading and writing share one position. The seek to 1 and the read of 0x42 leave it at 2, so
    // the 67 below replaces the 0xFF there and the size stays 3. The position is then 3, the end,
    // and the next read fails.
    Call("file_bin_seek", {r, 1.0});
    EXPECT_EQ(Call("file_bin_read_byte", {r}).Real(), 0x42);
    Call("file_bin_write_byte", {r, 67.0});  // mode 2: no truncation, writes in place
    EXPECT_EQ(Call("file_bin_size", {r}).Real(), 3);
    EXPECT_EQ(ErrorOf("file_bin_read_byte", {r}), "Error reading byte.");  // at the end
    // Empties the file while the handle stays open, so the size can be asked for through the same
    // handle.
    Call("file_bin_rewrite", {r});
    EXPECT_EQ(Call("file_bin_size", {r}).Real(), 0);
    EXPECT_EQ(ErrorOf("file_bin_seek", {r, -1.0}), "Error seeking.");
}

TEST_F(Files, BinaryReadModeNeverCreatesAFile) {
    // ErrorOf returns the message and fills out with the call's own result, so a failing call can
    // be checked for both.
    RValue out;
    EXPECT_EQ(ErrorOf("file_bin_open", {S("missing.bin"), 0.0}, &out),
              "Error opening binary file.");
    EXPECT_EQ(out.Real(), -1);
    EXPECT_FALSE(fs::exists("missing.bin"));
    Session().secureMode = true;  // mode 0 with a folder is allowed, and still creates nothing
    EXPECT_EQ(ErrorOf("file_bin_open", {S("C:\\elsewhere.bin"), 0.0}),
              "Error opening binary file.");
    // This is where the drive mapping from SetUp would have put the file.
    EXPECT_FALSE(fs::exists(m_root / "drives" / "c" / "elsewhere.bin"));
}

TEST_F(Files, TablesHoldThirtyTwoFiles) {
    // Handles are handed out from 1 upwards. ASSERT stops the test at the first mismatch, since
    // the steps below rely on slots 1 to 32 all being taken.
    for (int i = 1; i <= 32; ++i)
        ASSERT_EQ(Call("file_bin_open", {S("f" + std::to_string(i)), 1.0}).Real(), i);
    RValue out;
    EXPECT_EQ(ErrorOf("file_bin_open", {S("f33"), 1.0}, &out),
              "Cannot open another file (maximum exceeded).");
    EXPECT_EQ(out.Real(), -1);
    // Slot 5 is the one gap in a full table, so the next open has to return 5.
    Call("file_bin_close", {5.0});
    EXPECT_EQ(Call("file_bin_open", {S("again"), 1.0}).Real(), 5);  // the lowest free slot

    // Text files have a table of their own: all 32 binary files are still open here, yet text
    // handles start again at 1.
    for (int i = 1; i <= 32; ++i)
        ASSERT_EQ(Call("file_text_open_write", {S("t" + std::to_string(i))}).Real(), i);
    EXPECT_EQ(ErrorOf("file_text_open_append", {S("t33")}, &out),
              "Cannot open another file (maximum exceeded).");
    EXPECT_EQ(out.Real(), -1);
}

TEST_F(Files, HandleMessages) {
    // One call that must fail, with its arguments and the exact message expected.
    struct Row {
        const char* call;
        std::vector<RValue> args;
        const char* message;
    };
    // Nothing is open yet, so handle 1 is a valid but empty slot, while -1, 0, 33 and 40 lie
    // outside the table. Both cases give the same kind of message, and the wording depends on the
    // call, not on the reason.
    const Row rows[] = {
        {"file_bin_rewrite", {1.0}, "Trying to rewrite unopened file."},
        {"file_bin_close", {0.0}, "Trying to close unopened file."},
        {"file_bin_seek", {33.0, 0.0}, "File is not opened."},
        {"file_bin_size", {-1.0}, "File is not opened."},
        {"file_bin_position", {1.0}, "File is not opened."},
        {"file_bin_read_byte", {1.0}, "File is not opened."},
        {"file_bin_write_byte", {1.0, 0.0}, "File is not opened."},
        {"file_text_close", {1.0}, "Trying to close unexisting text file."},
        {"file_text_read_string", {1.0}, "File is not opened for reading."},
        {"file_text_eof", {40.0}, "File is not opened for reading."},
        {"file_text_write_string", {1.0, S("x")}, "File is not opened for writing."},
        {"file_text_writeln", {1.0}, "File is not opened for writing."},
        {"file_read_real", {}, "File not opened for reading."},
        {"file_eoln", {}, "File not opened for reading."},
        {"file_write_real", {1.0}, "File not opened for writing."},
        {"file_writeln", {}, "File not opened for writing."},
    };
    for (const Row& row : rows) EXPECT_EQ(ErrorOf(row.call, row.args), row.message) << row.call;
    // A file open for writing is not open for reading, and the reverse.
    const RValue w = Call("file_text_open_write", {S("w.txt")});
    // The handle is valid and open, so this message comes from the direction of the file and not
    // from an empty slot.
    EXPECT_EQ(ErrorOf("file_text_readln", {w}), "File is not opened for reading.");
    Put("r.txt", "x");
    const RValue r = Call("file_text_open_read", {S("r.txt")});
    EXPECT_EQ(ErrorOf("file_text_write_real", {r, 1.0}), "File is not opened for writing.");
}

TEST_F(Files, TextNumbersAreWrittenAndReadInTheirOwnFormat) {
    struct Out {
        double x;
        const char* text;
    };
    // A number starts with a space, which separates it from the one before. Whole values have no
    // decimals, others have six. Further digits are cut, not rounded: 123456.0000019 ends in
    // .000001, and 0.0000004 loses all its digits and becomes 0. The minus sign survives a zero
    // whole part, as in -0.1.
    const Out outs[] = {{2.5, " 2.500000"},
                        {7, " 7"},
                        {-1.5, " -1.500000"},
                        {0.0000004, " 0"},
                        {-0.1, " -0.100000"},
                        {123456.0000019, " 123456.000001"},
                        {1e20, " 100000000000000000000"}};
    for (const Out& o : outs) EXPECT_EQ(TextRealToString(o.x), o.text) << o.x;

    // Text to parse from position 0, the number it must give and where the position must stop.
    struct In {
        const char* text;
        double value;
        size_t end;  // position after the read
    };
    // Comma and point both mark decimals, and blanks may stand before and between signs, with two
    // minus signs cancelling out. The character that ends a number is consumed: "12 34" stops at
    // 3, past the space, and "x5" gives 0 and stops at 1. A line break is left in place, so
    // "7\r\n8" stops at 1. A second point takes up one decimal place, which turns 1.2.3 into
    // 1.203.
    const In ins[] = {
        {"  -12,5abc", -12.5, 8},
        {" 2.500000", 2.5, 9},
        {"- -3", 3, 4},
        {"1.2.3", 1.203, 5},
        {"0.3", 0.3, 3},
        {"12 34", 12, 3},
        {"7\r\n8", 7, 1},
        {"", 0, 0},
        {"x5", 0, 1},
        {"\t-0.5-", -0.5, 6},
    };
    for (const In& in : ins) {
        size_t pos = 0;
        // The comparison is exact, so the parser must arrive at the same double as the literal. A
        // change in the order of its arithmetic can break this through rounding alone.
        EXPECT_EQ(ParseTextReal(in.text, pos), in.value) << in.text;
        EXPECT_EQ(pos, in.end) << in.text;
    }
}

TEST_F(Files, TextFilesRoundTripAndReadLines) {
    const RValue w = Call("file_text_open_write", {S("t.txt")});
    Call("file_text_write_real", {w, 2.5});
    Call("file_text_write_real", {w, -1.5});
    Call("file_text_writeln", {w});
    Call("file_text_write_string", {w, S("hello")});
    // The handle is still open here. Nothing but file_text_writeln adds a line break, so the last
    // line ends without one.
    EXPECT_EQ(Slurp("t.txt"),
              " 2.500000 -1.500000\r\nhello");  // each write reaches the file at once
    Call("file_text_close", {w});

    const RValue r = Call("file_text_open_read", {S("t.txt")});
    // This read also takes the space after 2.500000, so the next one begins at the minus sign. The
    // second number ends at the line break, which is not consumed. That is why eoln reports 1 and
    // readln is needed before the string can be read.
    EXPECT_EQ(Call("file_text_read_real", {r}).Real(), 2.5);
    EXPECT_EQ(Call("file_text_read_real", {r}).Real(), -1.5);
    EXPECT_EQ(Call("file_text_eoln", {r}).Real(), 1);
    Call("file_text_readln", {r});
    EXPECT_EQ(Call("file_text_read_string", {r}).String(), "hello");
    EXPECT_EQ(Call("file_text_eof", {r}).Real(), 1);
    Call("file_text_close", {r});

    // Mixes the three line endings: \n, \r and \r\n each end one line. The pair \r\n\r\n therefore
    // gives one empty line, and the last line has no ending at all.
    Put("lines.txt", "a\nb\rc\r\n\r\nd");
    const RValue l = Call("file_text_open_read", {S("lines.txt")});
    std::string seen;
    // Reading a string stops at the line break, and readln steps over it. Without the readln the
    // loop would stay on the first line. After d there is no break to skip, and eof ends the loop.
    while (Call("file_text_eof", {l}).Real() == 0) {
        seen += "[" + Call("file_text_read_string", {l}).String() + "]";
        Call("file_text_readln", {l});
    }
    EXPECT_EQ(seen, "[a][b][c][][d]");

    RValue out;
    // A missing text file is no error, unlike a missing binary file: the message is empty and only
    // the result -1 tells the caller.
    EXPECT_EQ(ErrorOf("file_text_open_read", {S("nothing.txt")}, &out), "");
    EXPECT_EQ(out.Real(), -1);
    // Appending goes on directly after the last character, so the mark joins hello on the same
    // line.
    const RValue a = Call("file_text_open_append", {S("t.txt")});
    Call("file_text_write_string", {a, S("!")});
    Call("file_text_close", {a});
    EXPECT_EQ(Slurp("t.txt"), " 2.500000 -1.500000\r\nhello!");
}

TEST_F(Files, LegacyFile) {
    // The legacy calls take no handle: there is one current file, and opening another replaces it.
    Call("file_open_write", {S("old.txt")});
    Call("file_write_real", {7.25});
    Call("file_writeln");
    Call("file_write_string", {S("x")});
    Call("file_open_read", {S("old.txt")});  // closes the written file first
    EXPECT_EQ(Call("file_read_real").Real(), 7.25);
    EXPECT_EQ(Call("file_eoln").Real(), 1);
    Call("file_readln");
    EXPECT_EQ(Call("file_read_string").String(), "x");
    EXPECT_EQ(Call("file_eof").Real(), 1);
    Call("file_close");
    // After file_close there is no current file, so reading fails as it does before the first
    // open.
    EXPECT_EQ(ErrorOf("file_read_string", {}), "File not opened for reading.");
    Call("file_open_append", {S("old.txt")});
    Call("file_write_string", {S("y")});
    Call("file_close");
    EXPECT_EQ(Slurp("old.txt"), " 7.250000\r\nxy");
}

TEST_F(Files, SecureModeRefusals) {
    Session().secureMode = true;
    struct Row {
        const char* call;
        std::vector<RValue> args;
        const char* message;
    };
    // Files such as a and b do not exist here, yet the answer is the refusal, so the name is
    // judged before the disk is looked at. For copy and rename a folder part in either name is
    // enough. Running programs and writing to a chosen registry key are refused even for plain
    // names like prog and K. The messages differ in the case of "secure", and that is part of what
    // is checked.
    const Row rows[] = {
        {"file_text_open_write",
         {S("C:\\x.txt")},
         "In secure mode you cannot write file C:\\x.txt"},
        {"file_text_open_append",
         {S("d/x.txt")},
         "In secure mode you cannot append to file d/x.txt"},
        {"file_open_write", {S("C:x.txt")}, "In secure mode you cannot write file C:x.txt"},
        {"file_bin_open", {S("..\\x.bin"), 1.0}, "In secure mode you cannot write file ..\\x.bin"},
        {"file_delete", {S("a/b")}, "In Secure mode you cannot delete file a/b"},
        {"file_rename", {S("a"), S("..\\b")}, "In Secure mode you cannot rename file a into ..\\b"},
        {"file_copy", {S("\\etc\\x"), S("b")}, "In Secure mode you cannot copy file \\etc\\x to b"},
        {"directory_create", {S("a\\b")}, "In Secure mode you cannot create directory a\\b"},
        {"execute_program",
         {S("prog"), S(""), 0.0},
         "In Secure mode you cannot execute program prog"},
        {"execute_shell", {S("prog"), S("")}, "In Secure mode you cannot execute program prog"},
        {"registry_write_string_ext",
         {S("\\Software\\X"), S("n"), S("v")},
         "In Secure mode you cannot write registry entries in \\Software\\X"},
        {"registry_write_real_ext",
         {S("K"), S("n"), 1.0},
         "In Secure mode you cannot write registry entries in K"},
    };
    for (const Row& row : rows) EXPECT_EQ(ErrorOf(row.call, row.args), row.message) << row.call;
    // A refusal must come before any side effect: no file or folder was made, and no registry key
    // either.
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    EXPECT_FALSE(TheRegistry().KeyExists(REGROOT_CURRENT_USER, "\\Software\\X"));

    // Bare names stay allowed.
    RValue out;
    EXPECT_EQ(ErrorOf("file_text_open_write", {S("ok.txt")}, &out), "");
    EXPECT_GE(out.Real(), 1);
    EXPECT_EQ(ErrorOf("file_copy", {S("ok.txt"), S("ok2.txt")}), "");
    EXPECT_TRUE(fs::exists("ok2.txt"));
    EXPECT_EQ(ErrorOf("file_delete", {S("ok2.txt")}), "");
    EXPECT_FALSE(fs::exists("ok2.txt"));
}

// Every function that writes, deletes or renames a file on the game's behalf,
// against every kind of name: only a bare name of the current folder passes.
TEST_F(Files, SecureModeKeepsEveryWriterInTheCurrentFolder) {
    // A real absolute path, but inside m_root, so a write that got through would be found by the
    // search below and deleted by TearDown.
    const std::string absolute = (m_root / "out.txt").string();
    // The first name is the only bare one. The others hold a slash, a backslash or a colon, and
    // the colon counts even where it follows no drive letter, as in out:txt.
    const std::string names[] = {"out.txt",   "sub/out.txt", "sub\\out.txt", "../out.txt", absolute,
                                 "\\out.txt", "C:\\out.txt", "C:out.txt",    "out:txt"};
    auto included = std::make_unique<CDataFile>();
    included->Stored = true;
    included->Data = {'x'};
    included->FreeAfterExport = false;
    // The pointer is taken before the move. The list then owns the object, whose address does not
    // change, so the pointer stays valid until the list is cleared at the end of the test.
    CDataFile* file = included.get();
    Game().includedFiles.push_back(std::move(included));
    // One writing call with a way to build its arguments. A function is needed because the name is
    // not in the same place for each call: surface_save takes it second, after the surface.
    struct Writer {
        const char* call;
        std::function<std::vector<RValue>(const std::string&)> args;
        const char* refusal;  // the message, followed by the name
    };
    const Writer writers[] = {
        {"file_bin_open",
         [](auto& n) {
             return std::vector<RValue>{S(n), 1.0};
         },
         "In secure mode you cannot write file "},
        {"file_text_open_write", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In secure mode you cannot write file "},
        {"file_text_open_append", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In secure mode you cannot append to file "},
        {"file_open_write", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In secure mode you cannot write file "},
        {"file_open_append", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In secure mode you cannot append to file "},
        {"file_delete", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In Secure mode you cannot delete file "},
        {"directory_create", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In Secure mode you cannot create directory "},
        {"game_save", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In secure mode you cannot save game to file "},
        {"screen_save", [](auto& n) { return std::vector<RValue>{S(n)}; },
         "In secure mode you cannot save screen to file "},
        {"screen_save_part",
         [](auto& n) {
             return std::vector<RValue>{S(n), 0.0, 0.0, 1.0, 1.0};
         },
         "In secure mode you cannot save screen to file "},
        {"surface_save",
         [](auto& n) {
             return std::vector<RValue>{0.0, S(n)};
         },
         "In secure mode you cannot save surface to file "},
        {"surface_save_part",
         [](auto& n) { return std::vector<RValue>{0.0, S(n), 0.0, 0.0, 1.0, 1.0}; },
         "In secure mode you cannot save surface to file "},
        {"export_include_file",
         [file](auto& n) {
             // The entry takes on the name under test before the call is made, so the name passed
             // in is the one the entry carries.
             file->FileName = n;
             return std::vector<RValue>{S(n)};
         },
         "In secure mode you cannot export a data file to "},
    };
    // Anything a refused call left behind carries "out" in its name.
    auto leftovers = [&] {
        std::vector<std::string> found;
        // Searches all of m_root, including the mapped drives and the folder above the game. Only
        // the last part of each path is compared, so the names of parent folders cannot cause a
        // match.
        for (const auto& e : fs::recursive_directory_iterator(m_root))
            if (e.path().filename().string().find("out") != std::string::npos)
                found.push_back(e.path().string());
        return found;
    };
    Session().secureMode = true;
    for (const Writer& w : writers)
        for (const std::string& name : names) {
            // Adds the call and the name to any failure below, since the same checks run for each
            // pair of them.
            SCOPED_TRACE(std::string(w.call) + "(" + name + ")");
            // With sub in place, a call on sub/out.txt cannot fail merely because the folder is
            // missing. The step is repeated for each pair and does nothing when the folder exists.
            fs::create_directories(m_root / "game" / "sub");
            const std::string error = ErrorOf(w.call, w.args(name));
            // A bare name may have opened a file. Each round closes what it opened, so the handle
            // is the lowest slot, 1, and closing just that one is enough. For calls that opened
            // nothing, the messages are ignored.
            Call("file_close");
            ErrorOf("file_bin_close", {1.0});
            ErrorOf("file_text_close", {1.0});
            if (name == "out.txt") {
                // Only the absence of a refusal is checked. The call may still fail for another
                // reason, such as a surface that does not exist. Both spellings are searched
                // because the messages use both.
                EXPECT_EQ(error.find("secure mode"), std::string::npos) << error;
                EXPECT_EQ(error.find("Secure mode"), std::string::npos) << error;
                // directory_create makes a folder of this name and the others a file, and
                // remove_all deals with either. Without it the search for leftovers would fail on
                // the refused names that follow.
                fs::remove_all(m_root / "game" / name);
                continue;
            }
            EXPECT_EQ(error, w.refusal + name);
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        }
    // Two names: either one with a folder part refuses the call.
    Put("src.txt", "x");
    EXPECT_EQ(ErrorOf("file_rename", {S("src.txt"), S("C:out.txt")}),
              "In Secure mode you cannot rename file src.txt into C:out.txt");
    EXPECT_EQ(ErrorOf("file_copy", {S("src.txt"), S(absolute)}),
              "In Secure mode you cannot copy file src.txt to " + absolute);
    // This call is refused whatever the names are: both are bare here, and the message does not
    // repeat them.
    EXPECT_EQ(ErrorOf("export_include_file_location", {S("out.txt"), S("out.txt")}),
              "In secure mode you cannot export a file to a location.");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // ini files never leave the current folder, in secure mode or not.
    EXPECT_EQ(ErrorOf("ini_open", {S("C:out.ini")}),
              "INI files must be located in the same directory as the program");
    // The list belongs to the shared game data and would outlive the test. The pointer held by the
    // table above is dead from here on.
    Game().includedFiles.clear();
}

TEST_F(Files, FileSystem) {
    Put("a.txt", "abc");
    Call("file_copy", {S("a.txt"), S("b.txt")});
    Call("file_rename", {S("b.txt"), S("c.txt")});
    // Creates both levels in one call and accepts a backslash as separator.
    Call("directory_create", {S("sub\\deeper")});
    EXPECT_EQ(Call("file_exists", {S("C.TXT")}).Real(), 1);
    EXPECT_EQ(Call("file_exists", {S("b.txt")}).Real(), 0);
    // A folder does not count as an existing file, although the name is taken.
    EXPECT_EQ(Call("file_exists", {S("sub")}).Real(), 0);
    EXPECT_EQ(Call("directory_exists", {S("sub\\deeper")}).Real(), 1);
    // A leading dot is what marks a file as hidden here.
    Put(".hidden", "");
    // Attribute 0 lists plain files only, so sub and .hidden are left out. The names come in
    // sorted order, and an empty string ends the list.
    EXPECT_EQ(Call("file_find_first", {S("*.*"), 0.0}).String(), "a.txt");
    EXPECT_EQ(Call("file_find_next").String(), "c.txt");
    EXPECT_EQ(Call("file_find_next").String(), "");
    // The attributes add to the plain files and do not replace them, so a.txt and c.txt are listed
    // again.
    EXPECT_EQ(Call("file_find_first", {S("*"), 16.0 + 2.0}).String(),
              ".hidden");  // folders, hidden
    EXPECT_EQ(Call("file_find_next").String(), "a.txt");
    EXPECT_EQ(Call("file_find_next").String(), "c.txt");
    EXPECT_EQ(Call("file_find_next").String(), "sub");
    Call("file_find_close");
    // After file_find_close there is no list to go on with, and the answer is an empty string, not
    // an error.
    EXPECT_EQ(Call("file_find_next").String(), "");
    // 1 means the attribute is set, 0 that it is not, and -1 that there is no such file or folder.
    EXPECT_EQ(Call("file_attributes", {S("sub"), 16.0}).Real(), 1);
    EXPECT_EQ(Call("file_attributes", {S("a.txt"), 16.0}).Real(), 0);
    EXPECT_EQ(Call("file_attributes", {S("none"), 16.0}).Real(), -1);
    Call("file_delete", {S("a.txt")});
    EXPECT_FALSE(fs::exists("a.txt"));
    EXPECT_GT(Call("disk_size").Real(), 0);
    // Zero is accepted because a full disk is a valid answer. -1 is kept for a drive that cannot
    // be used.
    EXPECT_GE(Call("disk_free", {S("c")}).Real(), 0);
    EXPECT_EQ(Call("disk_free", {S("?")}).Real(), -1);
}

TEST_F(Files, FileNames) {
    struct Row {
        const char* call;
        const char* name;
        const char* want;
    };
    const Row rows[] = {
        {"filename_name", "C:\\games\\save.dat", "save.dat"},
        {"filename_name", "save.dat", "save.dat"},
        {"filename_path", "C:\\games\\save.dat", "C:\\games\\"},
        {"filename_path", "save.dat", ""},
        {"filename_dir", "C:\\games\\save.dat", "C:\\games"},
        {"filename_dir", "C:\\save.dat", "C:\\"},
        {"filename_dir", "save.dat", ""},
        {"filename_dir", "a/b/c", "a/b"},
        {"filename_drive", "C:\\games\\save.dat", "C:"},
        {"filename_drive", "\\\\srv\\share\\x", "\\\\srv\\share"},
        {"filename_drive", "games\\x", ""},
        {"filename_ext", "C:\\g.d\\save.dat", ".dat"},
        {"filename_ext", "C:\\g.d\\save", ""},
        {"filename_ext", "a.tar.gz", ".gz"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Call(row.call, {S(row.name)}).String(), row.want) << row.call << " " << row.name;
    // The old extension is replaced, and when there is none the new one is added at the end. An
    // empty one removes the dot as well, so x.txt becomes x.
    EXPECT_EQ(Call("filename_change_ext", {S("C:\\g.d\\save.dat"), S(".bak")}).String(),
              "C:\\g.d\\save.bak");
    EXPECT_EQ(Call("filename_change_ext", {S("C:\\g.d\\save"), S(".bak")}).String(),
              "C:\\g.d\\save.bak");
    EXPECT_EQ(Call("filename_change_ext", {S("x.txt"), S("")}).String(), "x");
}

TEST_F(Files, ParametersAndEnvironment) {
    // Index 0 is the program and is not counted, so three entries give a count of 2. An index
    // outside the list gives an empty string.
    SetGameParameters({"game.exe", "-fast", "level 2"});
    EXPECT_EQ(Call("parameter_count").Real(), 2);
    EXPECT_EQ(Call("parameter_string", {0.0}).String(), "game.exe");
    EXPECT_EQ(Call("parameter_string", {2.0}).String(), "level 2");
    EXPECT_EQ(Call("parameter_string", {3.0}).String(), "");
    EXPECT_EQ(Call("parameter_string", {-1.0}).String(), "");
    // The parameters are kept outside the fixture, and TearDown does not reset them.
    SetGameParameters({});
    setenv("QR_FILES_TEST", "value", 1);
    EXPECT_EQ(Call("environment_get_variable", {S("QR_FILES_TEST")}).String(), "value");
    EXPECT_EQ(Call("environment_get_variable", {S("QR_FILES_TEST_UNSET")}).String(), "");
}

TEST_F(Files, ProgramsGoThroughTheLauncher) {
    std::vector<std::string> log;
    // The recording launcher writes into the local log instead of starting anything. It holds a
    // pointer to it, so the process launcher must be back in place before this function returns.
    files::SetLauncher(files::MakeRecordingLauncher(&log));
    // The argument text is split at spaces while a quoted part stays together without its quotes,
    // giving a and b c. The last argument asks to wait, which the log shows as a suffix.
    Call("execute_program", {S("tool"), S("a \"b c\""), 1.0});
    Call("execute_shell", {S("readme.txt"), S("")});
    Call("execute_shell", {S("tool"), S("x")});
    files::SetLauncher(files::MakeProcessLauncher());
    // ASSERT and not EXPECT, because the lines below index into the log.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "run: tool|a|b c (wait)");
    EXPECT_EQ(log[1], "open: readme.txt");
    EXPECT_EQ(log[2], "run: tool|x");
}

TEST_F(Files, RegistryKeysAndNamesIgnoreCase) {
    // The plain calls store their values under a key that ends in this id, which is why the direct
    // read below looks in 4321 below the current user.
    Game().gameId = 4321;
    Call("registry_write_string", {S("Player"), S("Ann")});
    Call("registry_write_real", {S("best"), 12.5});
    EXPECT_EQ(Call("registry_read_string", {S("PLAYER")}).String(), "Ann");
    EXPECT_EQ(Call("registry_read_real", {S("Best")}).Real(), 12.5);
    EXPECT_EQ(Call("registry_exists", {S("player")}).Real(), 1);
    EXPECT_EQ(Call("registry_exists", {S("other")}).Real(), 0);
    EXPECT_EQ(Call("registry_read_string", {S("other")}).String(), "");
    EXPECT_EQ(Call("registry_read_real", {S("player")}).Real(), 0);  // a string reads as 0
    auto v = TheRegistry().ReadValue(REGROOT_CURRENT_USER, "\\software\\QUILLON\\4321", "player");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->text, "Ann");

    Call("registry_write_string_ext", {S("\\Software\\Tool"), S("Path"), S("x")});
    // The leading backslash may be missing and a trailing one may be present: both spellings lead
    // to the same key.
    EXPECT_EQ(Call("registry_read_string_ext", {S("software\\TOOL\\"), S("PATH")}).String(), "x");
    EXPECT_EQ(Call("registry_exists_ext", {S("\\SOFTWARE\\tool"), S("path")}).Real(), 1);
    // Root 1 is the local machine. The value written a moment ago belongs to the current user, so
    // it is no longer found under the same key name.
    Call("registry_set_root", {1.0});
    EXPECT_EQ(Call("registry_exists_ext", {S("\\Software\\Tool"), S("Path")}).Real(), 0);
    Call("registry_write_real_ext", {S("\\Software\\Tool"), S("n"), 3.0});
    EXPECT_EQ(Call("registry_read_real_ext", {S("\\software\\tool"), S("N")}).Real(), 3);
    EXPECT_TRUE(
        TheRegistry().ReadValue(REGROOT_LOCAL_MACHINE, "\\Software\\Tool", "n").has_value());
    // This also leaves the root on the current user when the test ends.
    Call("registry_set_root", {7.0});  // anything else: the current user
    EXPECT_EQ(Call("registry_exists_ext", {S("\\Software\\Tool"), S("Path")}).Real(), 1);
}

TEST_F(Files, IniFilesReadOddSpacingCommentsAndMissingSections) {
    // Mixes line endings, blanks around the section name, keys and values, a quoted value, a key
    // behind a semicolon and a key with no value.
    Put("game.ini",
        "; settings\r\n"
        "  [ Video ]  \r\n"
        "width =  640 \r\n"
        "Title=\"  My Game  \"\r\n"
        ";height=1\r\n"
        "scale=1,5E-1x\r\n"
        "empty=\r\n"
        "\n"
        "[audio]\n"
        "volume=-8\n");
    Call("ini_open", {S("game.ini")});
    struct Row {
        const char* section;
        const char* key;
        const char* text;  // ini_read_string with default "def"
        double real;       // ini_read_real with default 99
        double exists;
    };
    // Blanks around a value are dropped, but quotes protect those inside them. A number is read as
    // far as it goes, with a comma as decimal mark: 1,5E-1x is 1.5 times 0.1, or 0.15. Text
    // without a number reads as 0, while an empty value gives the default 99 although its key
    // exists. A key behind a semicolon does not exist, and a key is looked up only in its own
    // section.
    const Row rows[] = {
        {"video", "WIDTH", "640", 640, 1},  {"Video", "title", "  My Game  ", 0, 1},
        {"video", "height", "def", 99, 0},  {"video", "scale", "1,5E-1x", 0.15, 1},
        {"video", "empty", "", 99, 1},      {"audio", "volume", "-8", -8, 1},
        {"missing", "width", "def", 99, 0}, {"audio", "width", "def", 99, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Call("ini_read_string", {S(row.section), S(row.key), S("def")}).String(),
                  row.text)
            << row.key;
        EXPECT_EQ(Call("ini_read_real", {S(row.section), S(row.key), 99.0}).Real(), row.real)
            << row.key;
        EXPECT_EQ(Call("ini_key_exists", {S(row.section), S(row.key)}).Real(), row.exists)
            << row.key;
    }
    EXPECT_EQ(Call("ini_section_exists", {S("AUDIO")}).Real(), 1);
    // The word stands only in a comment line, which makes no section.
    EXPECT_EQ(Call("ini_section_exists", {S("settings")}).Real(), 0);
}

TEST_F(Files, IniWritesKeepTheRestOfTheFile) {
    Put("game.ini", "; top\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
    Call("ini_open", {S("game.ini")});
    // Finds section a and key x whatever their case. The value is replaced in place and the key
    // takes the new spelling, while the section line stays as it was.
    Call("ini_write_string", {S("A"), S("X"), S("one")});
    // A new key goes after the last key of its section, ahead of the blank line, so it does not
    // drift into the next section.
    Call("ini_write_real", {S("a"), S("z"), 2.5});
    // A missing section is added at the end of the file. Large numbers are written with an
    // exponent, here 1E20, which the read below turns back into the same value.
    Call("ini_write_real", {S("c"), S("big"), 1e20});
    // Removes the only key of the section, whose header line stays.
    Call("ini_key_delete", {S("b"), S("y")});
    // The ini file is still open, so this shows that each change reaches the disk at once.
    EXPECT_EQ(Slurp("game.ini"),
              "; top\r\n[a]\r\nX=one\r\nz=2.5\r\n\r\n[b]\r\n[c]\r\nbig=1E20\r\n");
    EXPECT_EQ(Call("ini_read_real", {S("c"), S("big"), 0.0}).Real(), 1e20);
    // Takes the header, the keys and the blank line after them, but not the comment above the
    // section.
    Call("ini_section_delete", {S("a")});
    EXPECT_EQ(Slurp("game.ini"), "; top\r\n[b]\r\n[c]\r\nbig=1E20\r\n");
    EXPECT_FALSE(fs::exists("game.ini.qrtmp"));

    // A new file appears on the first write; reopening reads what was written.
    Call("ini_open", {S("new.ini")});
    EXPECT_FALSE(fs::exists("new.ini"));
    Call("ini_write_real", {S("s"), S("k"), -0.001});
    // Opening again replaces the ini file in use, so the value read next comes from disk. The name
    // in capitals must find the file written as new.ini.
    Call("ini_open", {S("NEW.INI")});
    EXPECT_EQ(Call("ini_read_real", {S("s"), S("k"), 0.0}).Real(), -0.001);
}

TEST_F(Files, IniWriteThatFailsLeavesTheOldFile) {
    Put("game.ini", "[a]\r\nx=1\r\n");
    Call("ini_open", {S("game.ini")});
    // The new text is written beside the old file first; here it cannot be.
    fs::create_directory("game.ini." + std::to_string(getpid()) + ".qrtmp");
    // A folder holds the name needed for the temporary file, so that file cannot be created and
    // the write stops before game.ini is replaced.
    EXPECT_EQ(ErrorOf("ini_write_string", {S("a"), S("x"), S("2")}), "Error writing INI file.");
    EXPECT_EQ(Slurp("game.ini"), "[a]\r\nx=1\r\n");
}

TEST_F(Files, IniMessages) {
    struct Row {
        const char* call;
        std::vector<RValue> args;
        const char* message;
    };
    // SetUp has closed any ini file, so the reading, writing and deleting calls find none. The two
    // refused opens come last and leave none open either.
    const Row rows[] = {
        {"ini_read_string", {S("a"), S("b"), S("")}, "Trying to read from undefined INI file"},
        {"ini_read_real", {S("a"), S("b"), 0.0}, "Trying to read from undefined INI file"},
        {"ini_key_exists", {S("a"), S("b")}, "Trying to read from undefined INI file"},
        {"ini_section_exists", {S("a")}, "Trying to read from undefined INI file"},
        {"ini_write_string", {S("a"), S("b"), S("")}, "Trying to write to undefined INI file"},
        {"ini_write_real", {S("a"), S("b"), 0.0}, "Trying to write to undefined INI file"},
        {"ini_key_delete", {S("a"), S("b")}, "Trying to change undefined INI file"},
        {"ini_section_delete", {S("a")}, "Trying to change undefined INI file"},
        {"ini_open",
         {S("C:\\game.ini")},
         "INI files must be located in the same directory as the program"},
        {"ini_open",
         {S("sub/game.ini")},
         "INI files must be located in the same directory as the program"},
    };
    for (const Row& row : rows) EXPECT_EQ(ErrorOf(row.call, row.args), row.message) << row.call;
    Session().secureMode = true;  // the same outside and inside secure mode
    EXPECT_EQ(ErrorOf("ini_open", {S("..\\game.ini")}),
              "INI files must be located in the same directory as the program");
    // The refused open has not set an ini file, so reading still fails in the same way.
    EXPECT_EQ(ErrorOf("ini_read_string", {S("a"), S("b"), S("")}),
              "Trying to read from undefined INI file");
}

}  // namespace
}  // namespace qr
