/*
 * Runs one set of key and value tests against both a registry in memory and one in an SQLite file,
 * then checks what lies outside that set: reopening a file, falling back to memory, root numbers
 * and secure mode. The fixture opens the backend named by the test parameter in a fresh folder,
 * and closes it before the folder is removed. Throughout, keys and value names are written in one
 * spelling and read in another, since lookups must ignore case.
 */
#include "platform/Platform_Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include "Test_Folder.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

// The name becomes part of the folder and of the test name, so it must keep to letters, digits and
// underscores. A backend may ignore the path, as the memory one does.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<Registry>(const std::string& path)> open;
};

class RegistryTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_dir = test::MakeTestFolder(std::string("qr_registry_") + GetParam().name + "_");
        // The sub folder is not made here, so a backend that uses the path has to create it.
        m_path = (m_dir / "sub/registry.sqlite").string();
        m_reg = GetParam().open(m_path);
        ASSERT_NE(m_reg, nullptr);
    }
    void TearDown() override {
        m_reg.reset();
        fs::remove_all(m_dir);
    }
    // Gives nothing both for a missing value and for one of another kind, so a comparison with a
    // text fails in either case.
    std::optional<std::string> Text(std::string_view key, std::string_view name) {
        std::optional<RegistryValue> v = m_reg->ReadValue(REGROOT_CURRENT_USER, key, name);
        if (!v || v->kind != REGKIND_STRING) return std::nullopt;
        return v->text;
    }

    fs::path m_dir;
    std::string m_path;
    std::unique_ptr<Registry> m_reg;
};

TEST_P(RegistryTest, KeysAndNamesIgnoreCase) {
    ASSERT_TRUE(m_reg->WriteValue(REGROOT_CURRENT_USER, "\\Software\\Quillon\\123", "Score",
                                  RegistryValue::String("first")));
    // The same value in another case, without the leading backslash and with a trailing one. It
    // must overwrite "first", not make a second entry.
    ASSERT_TRUE(m_reg->WriteValue(REGROOT_CURRENT_USER, "software\\QUILLON\\123\\", "SCORE",
                                  RegistryValue::String("second")));
    // The last spelling doubles its backslashes: a run of them counts as one separator.
    const char* spellings[] = {"\\Software\\Quillon\\123", "SOFTWARE\\quillon\\123",
                               "\\\\software\\\\quillon\\\\123\\"};
    for (const char* key : spellings) {
        EXPECT_TRUE(m_reg->KeyExists(REGROOT_CURRENT_USER, key)) << key;
        EXPECT_EQ(Text(key, "score"), "second") << key;
    }
    EXPECT_TRUE(m_reg->KeyExists(REGROOT_CURRENT_USER, "\\software"));  // parents made too
    // A leading part of the text "123" is not a key of its own, and a key under one root is not
    // seen under another.
    EXPECT_FALSE(m_reg->KeyExists(REGROOT_CURRENT_USER, "\\Software\\Quillon\\12"));
    EXPECT_FALSE(m_reg->KeyExists(REGROOT_LOCAL_MACHINE, "\\Software\\Quillon\\123"));
    EXPECT_FALSE(m_reg->ReadValue(REGROOT_USERS, "\\Software\\Quillon\\123", "Score"));
    // Latin-1 letters of the code page fold too.
    ASSERT_TRUE(m_reg->WriteValue(REGROOT_CURRENT_USER, "\\Caf\xE9", "\xC9t\xE9",
                                  RegistryValue::Integer(7)));
    EXPECT_EQ(m_reg->ReadValue(REGROOT_CURRENT_USER, "\\CAF\xC9", "\xE9T\xC9")->number, 7);
}

TEST_P(RegistryTest, ValuesKeepTheirBytesAndKinds) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the string; a plain literal would end there. The
    // quotes and the SQL text must be stored as data, in the key below as well.
    const std::string tricky = "it's \"quoted\"'); DROP TABLE reg_values; --\0\xE9"s;
    const std::string key = "\\Software\\Quillon\\O'Brien\"s";
    struct Row {
        std::string name;
        RegistryValue value;
    } rows[] = {
        {"Text", RegistryValue::String(tricky)},      {"Empty", RegistryValue::String("")},
        {"Real", RegistryValue::Real(-2.5e300)},      {"Int", RegistryValue::Integer(-7)},
        {"", RegistryValue::String("default value")},
    };
    // Everything is written before anything is read, so a value that overwrote its neighbour would
    // be noticed. The empty name is a value in its own right, and an empty text must come back as
    // a string, not as missing.
    for (const Row& r : rows)
        ASSERT_TRUE(m_reg->WriteValue(REGROOT_LOCAL_MACHINE, key, r.name, r.value));
    for (const Row& r : rows) {
        std::optional<RegistryValue> v = m_reg->ReadValue(REGROOT_LOCAL_MACHINE, key, r.name);
        ASSERT_TRUE(v.has_value()) << r.name;
        EXPECT_EQ(v->kind, r.value.kind) << r.name;
        EXPECT_EQ(v->text, r.value.text) << r.name;
        EXPECT_EQ(v->number, r.value.number) << r.name;
    }
    // Another kind under the same name replaces the value.
    ASSERT_TRUE(m_reg->WriteValue(REGROOT_LOCAL_MACHINE, key, "TEXT", RegistryValue::Real(1)));
    EXPECT_EQ(m_reg->ReadValue(REGROOT_LOCAL_MACHINE, key, "text")->kind, REGKIND_REAL);
}

TEST_P(RegistryTest, DeleteKeysAndValues) {
    // B has a child C and a sibling BB whose name starts with the same letter. Deleting B must
    // take C along and leave BB, so matching on the bare text prefix would be wrong.
    for (const char* key : {"\\A\\B", "\\A\\B\\C", "\\A\\BB", "\\A"})
        ASSERT_TRUE(m_reg->WriteValue(REGROOT_CURRENT_USER, key, "v", RegistryValue::Integer(1)));
    EXPECT_TRUE(m_reg->DeleteValue(REGROOT_CURRENT_USER, "\\a", "V"));
    EXPECT_FALSE(m_reg->DeleteValue(REGROOT_CURRENT_USER, "\\a", "V"));
    EXPECT_TRUE(m_reg->KeyExists(REGROOT_CURRENT_USER, "\\a"));  // the key stays
    EXPECT_TRUE(m_reg->DeleteKey(REGROOT_CURRENT_USER, "\\a\\b"));
    EXPECT_FALSE(m_reg->DeleteKey(REGROOT_CURRENT_USER, "\\a\\b"));
    EXPECT_FALSE(m_reg->KeyExists(REGROOT_CURRENT_USER, "\\A\\B\\C"));
    EXPECT_FALSE(m_reg->ReadValue(REGROOT_CURRENT_USER, "\\A\\B\\C", "v"));
    EXPECT_TRUE(m_reg->ReadValue(REGROOT_CURRENT_USER, "\\A\\BB", "v"));  // a sibling, not below
    // The root itself cannot be deleted.
    EXPECT_FALSE(m_reg->DeleteKey(REGROOT_CURRENT_USER, "\\"));
    EXPECT_TRUE(m_reg->CreateKey(REGROOT_USERS, "\\X\\Y"));
    EXPECT_TRUE(m_reg->KeyExists(REGROOT_USERS, "\\x"));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, RegistryTest,
    ::testing::Values(Backend{"memory", [](const std::string&) { return OpenRegistryMemory(); }},
                      Backend{"file",
                              [](const std::string& path) {
                                  // The text is dropped here; SetUp notices a failed open by the
                                  // null pointer.
                                  std::string error;
                                  return OpenRegistryFile(path, error);
                              }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PlatformRegistry, FileKeepsValuesAcrossOpens) {
    fs::path dir = test::MakeTestFolder("qr_registry_reopen_");
    std::string path = (dir / "registry.sqlite").string(), error;
    {
        // The inner scope closes the first registry, so the value read later can only come from
        // the file.
        std::unique_ptr<Registry> reg = OpenRegistryFile(path, error);
        ASSERT_NE(reg, nullptr) << error;
        ASSERT_TRUE(
            reg->WriteValue(REGROOT_CURRENT_USER, "\\K", "N", RegistryValue::String("kept")));
    }
    std::unique_ptr<Registry> reg = OpenRegistryFile(path, error);
    ASSERT_NE(reg, nullptr) << error;
    EXPECT_EQ(reg->ReadValue(REGROOT_CURRENT_USER, "\\k", "n")->text, "kept");
    reg.reset();
    fs::remove_all(dir);

    // Folders cannot be created under /proc, so the open fails and must give a reason.
    EXPECT_EQ(OpenRegistryFile("/proc/qr_no_such_place/registry.sqlite", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(PlatformRegistry, StartFallsBackToMemory) {
    // The returned text reports the failed file, yet a registry is in place afterwards: callers
    // can go on with the one in memory, which does not outlast the process.
    EXPECT_EQ(StartRegistry("/proc/qr_no_such_place/registry.sqlite"),
              "registry file /proc/qr_no_such_place/registry.sqlite: cannot create the folder of "
              "/proc/qr_no_such_place/registry.sqlite\n");
    EXPECT_STREQ(TheRegistry().BackendName(), "sqlite memory");
}

TEST(PlatformRegistry, RootNumbers) {
    // Numbers outside 0 to 3 fall back to the current user, as 4 and -1 do.
    const std::pair<int32_t, ERegistryRoot> rows[] = {
        {0, REGROOT_CURRENT_USER}, {1, REGROOT_LOCAL_MACHINE}, {2, REGROOT_CLASSES_ROOT},
        {3, REGROOT_USERS},        {4, REGROOT_CURRENT_USER},  {-1, REGROOT_CURRENT_USER},
    };
    for (auto [n, root] : rows) EXPECT_EQ(RegistryRootFromNumber(n), root) << n;
}

// The rows spell out the rule: Warning must be a number other than 0, and the running value must
// be either absent or a number other than 0. Warning 1 alone is secure, 1 with running 0 is not,
// and running 1 without Warning is not. Text never counts as a number: "1" in either place gives
// false.
TEST(PlatformRegistry, SecureMode) {
    const std::optional<RegistryValue> none;
    struct Row {
        bool key;
        std::optional<RegistryValue> warning, running;
        bool secure;
    } rows[] = {
        {false, none, none, false},
        {true, none, none, false},
        {true, none, RegistryValue::Integer(1), false},
        {true, RegistryValue::Integer(1), none, true},
        {true, RegistryValue::Integer(0), none, false},
        {true, RegistryValue::Integer(1), RegistryValue::Integer(1), true},
        {true, RegistryValue::Integer(1), RegistryValue::Integer(0), false},
        {true, RegistryValue::Real(1), RegistryValue::Real(2), true},
        {true, RegistryValue::String("1"), none, false},
        {true, RegistryValue::Integer(1), RegistryValue::String("1"), false},
    };
    for (const Row& r : rows) {
        std::unique_ptr<Registry> reg = OpenRegistryMemory();
        // Made apart from the values, so that a key without any values is covered too.
        if (r.key) reg->CreateKey(REGROOT_CURRENT_USER, SECURE_MODE_KEY);
        if (r.warning)
            reg->WriteValue(REGROOT_CURRENT_USER, SECURE_MODE_KEY, "Warning", *r.warning);
        if (r.running)
            reg->WriteValue(REGROOT_CURRENT_USER, "\\software\\quillon\\version 8\\preferences",
                            "quillonrunning", *r.running);
        // The pointer difference is the row's index, which names the failing case.
        EXPECT_EQ(ReadSecureMode(*reg), r.secure) << &r - rows;
    }
}

}  // namespace
}  // namespace qr
