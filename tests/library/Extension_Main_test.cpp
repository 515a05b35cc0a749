// Extension packages at run time: preparation, the order of the initialisation
// and finalisation functions, and their failures.
#include "library/Extension_Main.h"

#include <gtest/gtest.h>

#include "data/Game_Session.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Lang_Hooks.h"
#include "world/World_Fixture.h"

namespace qr {
namespace {

class ExtensionTest : public test::WorldTest {
protected:
    // The hooks connect the language to the extension functions, so a program can call a package
    // function by name. ClearExtensions then drops what an earlier test prepared.
    void SetUp() override {
        WorldTest::SetUp();
        RExtensionHooks hooks;
        hooks.find = FindExtensionFunction;
        hooks.argCount = ExtensionArgumentCount;
        hooks.call = CallExtension;
        hooks.code = ExtensionCode;
        hooks.failed = ExtensionCodeFailed;
        LanguageHooks().extensions = hooks;
        ClearExtensions();
    }
    void TearDown() override {
        ClearExtensions();
        LanguageHooks().extensions = {};
        // One test turns secure mode on; switching it off here keeps it from reaching later tests
        // even when an assertion ends that one early.
        Session().secureMode = false;
        WorldTest::TearDown();
    }

    // A package with one QSL file whose functions are (name, code) pairs, ids
    // counted on from `firstId`.
    CExtensionFile& AddPackage(const std::string& name,
                               std::vector<std::pair<std::string, std::string>> functions,
                               int32_t firstId) {
        auto p = std::make_unique<CExtensionPackage>();
        p->name = name;
        CExtensionFile file;
        file.kind = EXTENSION_FILE_QSL;
        for (auto& [fname, code] : functions) {
            CExtensionFunction f;
            f.name = fname;
            // Callers keep ids distinct across packages through firstId: package a takes 0 and 1,
            // so b starts at 2.
            f.id = firstId++;
            // With -1 the calls may differ in argument count: a_twice gets one argument and p_ok
            // none.
            f.argumentCount = -1;
            f.code = code;
            file.functions.push_back(f);
        }
        p->files.push_back(std::move(file));
        Game().packages.push_back(std::move(p));
        // Packages are held by pointer, so the reference stays valid when later calls add more
        // packages.
        return Game().packages.back()->files.back();
    }
};

TEST_F(ExtensionTest, InitAndFinalFunctionsRunInPackageOrder) {
    CExtensionFile& a =
        AddPackage("a", {{"a_init", "log('a init')"}, {"a_done", "log('a final')"}}, 0);
    a.initFunction = "a_init";
    a.finalFunction = "a_done";
    // b_init calls a_twice, which comes after it in the same package, so 4 * 2 = 8 is logged. This
    // package sets no final function, so the one of package a is the last entry in the log.
    CExtensionFile& b = AddPackage(
        "b",
        {{"b_init", "log('b init ' + string(a_twice(4)))"}, {"a_twice", "return argument0 * 2"}},
        2);
    b.initFunction = "b_init";
    ASSERT_TRUE(PrepareExtensions());
    EXPECT_TRUE(InitExtensions());
    EXPECT_TRUE(FinalizeExtensions());
    EXPECT_EQ(Log(), (std::vector<std::string>{"a init", "b init 8", "a final"}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ExtensionTest, FailuresAreFatalErrorsWithTheirOwnTexts) {
    CExtensionFile& f = AddPackage("p", {{"p_ok", "log('ran')"}}, 0);
    f.initFunction = "p_missing";
    f.finalFunction = "p_gone";
    // Preparation succeeds though neither name exists, since they are looked up when the functions
    // are due to run.
    ASSERT_TRUE(PrepareExtensions());
    // A fatal error ends the game and silences later errors: each case starts afresh.
    EXPECT_FALSE(InitExtensions());
    ResetErrorState();
    EXPECT_FALSE(FinalizeExtensions());
    ResetErrorState();
    // p_missing is still set, yet the message is about secure mode, so that check comes before the
    // lookup.
    Session().secureMode = true;
    EXPECT_FALSE(InitExtensions());
    ResetErrorState();
    EXPECT_FALSE(Run("p_ok()"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Could not locate initialization function p_missing",
                            "Could not locate finalization function p_gone",
                            "In secure mode you cannot use extension packages.",
                            "In secure mode you cannot use extension packages.",
                        }));
    EXPECT_TRUE(Log().empty());
}

TEST_F(ExtensionTest, ACompileErrorStopsThePreparation) {
    AddPackage("broken", {{"fine", "return 1"}, {"bad", "return )"}}, 0);
    EXPECT_FALSE(PrepareExtensions());
    ASSERT_EQ(Errors().size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(Errors()[0].rfind("COMPILATION ERROR in extension package broken\r", 0), 0u)
        << Errors()[0];
}

TEST_F(ExtensionTest, AnErrorInsideAFunctionNamesIt) {
    AddPackage("p", {{"p_fail", "return nothing_here"}}, 0);
    // The unknown name passes preparation and fails when the function runs.
    ASSERT_TRUE(PrepareExtensions());
    EXPECT_FALSE(Run("x = p_fail()"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("In extension function p_fail:\rError in code at line 1:", 0), 0u)
        << Errors()[0];
}

}  // namespace
}  // namespace qr
