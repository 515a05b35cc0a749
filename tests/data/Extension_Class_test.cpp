// Extension package records, their packed files and the unpacking.
#include <gtest/gtest.h>

#include <map>

#include "Record_Fixture.h"

namespace qr {
namespace {

using test::ReadBack;

// File 2 comes back without contents while file 3 still has its own bytes, so the packed contents
// must stay in step with the file list. The function code of file 1 is checked here too, including
// the line break at its end.
TEST(Extension, FilesComeBackFromThePackedContents) {
    CExtensionPackage back = ReadBack(test::MakePackage());
    EXPECT_EQ(back.folderName, "temp123");
    ASSERT_EQ(back.files.size(), 4u);
    EXPECT_EQ(back.files[0].data, (std::vector<uint8_t>{'M', 'Z', 0, 1, 2, 3, 250}));
    EXPECT_EQ(back.files[0].constants[0], (CExtensionConstant{"TOOLS_MAX", "10"}));
    EXPECT_EQ(back.files[1].functions[0].code, "return argument0 * 2;\r\n");
    EXPECT_TRUE(back.files[2].data.empty());
    EXPECT_EQ(back.files[3].data, (std::vector<uint8_t>{9, 8, 7}));
}

// Rebuilds the packed contents unscrambled and compares them with the end of the written package.
// Five bytes stay readable: the four of the seed and the first one after it.
TEST(Extension, PackedContentsAreScrambledPastTheFirstByteAfterTheSeed) {
    CExtensionPackage p = test::MakePackage();
    CStream plain;
    plain.WriteInt(p.scrambleSeed);
    for (const CExtensionFile& f : p.files)
        if (f.kind != EXTENSION_FILE_EMPTY) plain.WriteCompressedBlock(CStream(f.data));

    // The packed contents come last in the record, so their plain size tells where they begin. The
    // size check comes first because stepping back from the end by more than the record holds
    // would be undefined.
    std::vector<uint8_t> bytes = test::Written(p);
    ASSERT_GT(bytes.size(), plain.Size() + 4);
    CStream packed(std::vector<uint8_t>(bytes.end() - std::ptrdiff_t(plain.Size()), bytes.end()));
    EXPECT_TRUE(
        std::equal(plain.Bytes().begin(), plain.Bytes().begin() + 5, packed.Bytes().begin()));
    // Without this check a writer that scrambled nothing would pass the comparison of the first
    // five bytes.
    EXPECT_NE(packed.Bytes(), plain.Bytes());
    // Starts at position 5, matching the prefix left plain; one byte earlier or later would garble
    // the rest.
    UnscrambleSeeded(packed, p.scrambleSeed, 5, 0);
    EXPECT_EQ(packed.Bytes(), plain.Bytes());
}

// Each row is written as given and read back, so the expected columns show what Read changes. In
// the type columns 1 is a string and 2 a real.
TEST(Extension, FunctionsAreNormalisedWhenRead) {
    struct Row {
        const char* name;
        std::string fname, external;
        int32_t arguments, firstType, result;
        std::string expectName, expectExternal;
        int32_t expectFirstType, expectResult;
    };
    const std::vector<Row> rows = {
        {"names trimmed", "  f ", " Ext\t", 1, 1, 1, "f", "Ext", 1, 1},
        {"empty external name takes the name", "g", "  ", 2, 1, 2, "g", "g", 1, 2},
        {"more than 4 arguments are all real", "h", "H", 6, 1, 2, "h", "H", 2, 2},
        {"4 arguments may be strings", "k", "K", 4, 1, 2, "k", "K", 1, 2},
        {"result type outside 1..2 is real", "m", "M", 0, 2, 0, "m", "M", 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CExtensionFunction f;
        f.name = row.fname;
        f.externalName = row.external;
        f.argumentCount = row.arguments;
        // All argument types start as strings, so a 2 found after reading in a slot other than the
        // first was put there by Read.
        f.argumentTypes.fill(1);
        f.argumentTypes[0] = row.firstType;
        f.resultType = row.result;
        CStream s(test::Written(f));
        CExtensionFunction back;
        ASSERT_TRUE(back.Read(s));
        EXPECT_EQ(back.name, row.expectName);
        EXPECT_EQ(back.externalName, row.expectExternal);
        EXPECT_EQ(back.argumentTypes[0], row.expectFirstType);
        // Slot 16 lies beyond the arguments in use. With 6 arguments it still turns from 1 to 2,
        // so the rule covers the whole array and not just the counted part; with 4 it stays 1.
        EXPECT_EQ(back.argumentTypes[16], row.arguments > 4 ? 2 : 1);
        EXPECT_EQ(back.resultType, row.expectResult);
    }
}

TEST(Extension, QslSourceSplitsAtDefineLines) {
    using Pieces = std::vector<std::pair<std::string, std::string>>;
    // Text before the first define is dropped, also when it stands on the same line, and names are
    // trimmed. Carriage returns are removed wherever they stand and each line is ended anew with
    // both characters: "b\r = 2;" becomes "b = 2;\r\n" even though its last line had no break. The
    // break that ends a define line adds no empty line to the code.
    const std::vector<std::tuple<const char*, std::string, Pieces>> rows = {
        {"no define line", "return 1;\r\nreturn 2;", {}},
        {"two functions, carriage returns dropped",
         "// header\r\n#define one\r\na = 1;\r\n\r\n#define  two \nb\r = 2;",
         {{"one", "a = 1;\r\n\r\n"}, {"two", "b = 2;\r\n"}}},
        {"define inside a line", "x #define  three\t\ny", {{"three", "y\r\n"}}},
        {"empty function", "#define last\n", {{"last", ""}}},
    };
    for (const auto& [name, text, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SplitQslSource(text), expected);
    }
}

TEST(Extension, UnpackWritesLibraryAndOtherFilesIntoThePackageFolder) {
    // Keyed by path, so the comparison below also fails on a file that should not have been
    // written: files 1 and 2 must not appear.
    std::map<std::string, std::vector<uint8_t>> written;
    auto writer = [&written](const std::string& path, const std::vector<uint8_t>& bytes) {
        written[path] = bytes;
        return true;
    };
    CExtensionPackage p = test::MakePackage();
    ASSERT_TRUE(UnpackExtensionFiles(p, "/tmp/qr", writer));
    std::map<std::string, std::vector<uint8_t>> expected = {
        {"/tmp/qr/temp123/tools.dll", p.files[0].data},
        {"/tmp/qr/temp123/data.bin", p.files[3].data},
    };
    EXPECT_EQ(written, expected);

    // A writer that reports failure must make the whole unpacking report failure.
    EXPECT_FALSE(UnpackExtensionFiles(
        p, "/tmp/qr", [](const std::string&, const std::vector<uint8_t>&) { return false; }));
}

// The first three rows spoil the folder name and the others the file name. Both slash directions,
// a drive prefix, the dot names and empty names are refused on every platform.
TEST(Extension, UnpackRefusesNamesThatLeaveTheTemporaryFolder) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"..", "tools.dll"},
        {"", "tools.dll"},
        {"a/b", "tools.dll"},
        {"temp1", "../evil.so"},
        {"temp1", "..\\evil.dll"},
        {"temp1", "C:evil.dll"},
        {"temp1", "."},
        {"temp1", ""},
    };
    for (const auto& [folder, file] : rows) {
        SCOPED_TRACE(folder + " | " + file);
        CExtensionPackage p = test::MakePackage();
        p.folderName = folder;
        p.files[3].fileName = file;
        // File 0 keeps its good name, so a count of zero means that a bad name on file 3 also
        // holds back the files before it.
        int writes = 0;
        EXPECT_FALSE(UnpackExtensionFiles(
            p, "/tmp/qr", [&writes](const std::string&, const std::vector<uint8_t>&) {
                ++writes;
                return true;
            }));
        EXPECT_EQ(writes, 0);
    }
    // A QSL file is never written, so its name is not checked.
    CExtensionPackage p = test::MakePackage();
    p.files[1].fileName = "../source.qsl";
    EXPECT_TRUE(UnpackExtensionFiles(
        p, "/tmp/qr", [](const std::string&, const std::vector<uint8_t>&) { return true; }));
}

}  // namespace
}  // namespace qr
