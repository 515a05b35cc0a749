// External functions through the built-in functions a game calls: system
// libraries, a library of the test build, the checks and the quiet results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Game_Session.h"
#include "library/External_Call.h"
#include "library/Function_Call.h"

namespace qr {
namespace {

using test::Call;
using test::ErrorOf;

// The build passes the path of the test library in through this macro, so the source compiles only
// where QR_EXTERNAL_FIXTURE is defined.
const std::string kFixture = QR_EXTERNAL_FIXTURE;

// These three overloads cover what A can receive. An int reaches the double overload, even a 0:
// inside A it is a named value and no longer a literal that could turn into a null pointer.
RValue Arg(const char* s) {
    return RValue(s);
}
RValue Arg(const std::string& s) {
    return RValue(s);
}
RValue Arg(double v) {
    return RValue(v);
}
// The braces expand the pack from left to right, so the values keep the order of the call.
template <typename... T>
std::vector<RValue> A(const T&... values) {
    return {Arg(values)...};
}

// An error text is only a non-fatal failure here and the id is still returned, so callers check
// for a negative id before they use it.
int32_t Define(std::vector<RValue> args) {
    RValue r;
    EXPECT_EQ(ErrorOf("external_define", std::move(args), &r), "");
    return int32_t(r.Real());
}

TEST(External, CallsSystemLibrariesWithRealsAndStrings) {
    // The argument list is library, function, a value left at 0 in these tests, the result kind,
    // the argument count, then one kind per argument. Kind 0 is a real and kind 1 a string, so cos
    // takes one real and gives a real.
    const int32_t cos = Define(A("libm.so.6", "cos", 0, 0, 1, 0));
    const int32_t pow = Define(A("libm.so.6", "pow", 1, 0, 2, 0, 0));
    const int32_t strlen = Define(A("libc.so.6", "strlen", 0, 0, 1, 1));
    ASSERT_GE(cos, 0);
    ASSERT_GE(pow, 0);
    ASSERT_GE(strlen, 0);
    EXPECT_EQ(Call("external_call", A(cos, 0.5)).Real(), std::cos(0.5));
    EXPECT_EQ(Call("external_call2", A(pow, 2, 10)).Real(), 1024);
    // strlen and atoi give integers, which a real result does not read: the
    // calls pass their strings and come back soundly all the same.
    Call("external_call", A(strlen, "abc"));
    const int32_t atoi = Define(A("libc.so.6", "atoi", 0, 0, 1, 1));
    ASSERT_GE(atoi, 0);
    // Only the type of the result is checked, because atoi returns its integer where a real result
    // is not looked for.
    EXPECT_TRUE(Call("external_call", A(atoi, "42")).IsReal());
}

TEST(External, TheTestLibraryTakesManyArgumentsAndGivesStrings) {
    // Eleven reals are more than fit in the usual floating-point argument registers, so some have
    // to travel on the stack.
    const int32_t sum = Define(A(kFixture, "sum11", 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // Result kind 1 makes the call return a string; the two argument kinds that follow the count
    // are a string and a real.
    const int32_t greet = Define(A(kFixture, "greet", 0, 1, 2, 1, 0));
    const int32_t join = Define(A(kFixture, "join4", 0, 1, 4, 1, 1, 1, 1));
    const int32_t nothing = Define(A(kFixture, "nothing", 0, 1, 0));
    ASSERT_GE(sum, 0);
    // A plain sum of eleven ones would be 11. The expected 66 equals 1 + 2 + ... + 11.
    EXPECT_EQ(Call("external_call", A(sum, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)).Real(), 66);
    EXPECT_EQ(Call("external_call", A(greet, "hi", 3)).String(), "hi x3");
    EXPECT_EQ(Call("external_call", A(join, "a", "b", "c", "d")).String(), "abcd");
    const RValue none = Call("external_call", A(nothing));
    EXPECT_TRUE(none.IsString() && none.String().empty());  // a null result reads ""
    // The numbered forms: define2 gives argument kinds, define5 up to 8 reals only.
    const int32_t length =
        int32_t(Call("external_define2", A(kFixture, "length2", 0, 1, 0)).Real());
    // No count is given to external_define2: its last two values, 1 and 0, say string and real.
    // The length of "four" plus 0.5 gives 4.5.
    EXPECT_EQ(Call("external_call2", A(length, "four", 0.5)).Real(), 4.5);
    // Defining it again finds the same entry.
    EXPECT_EQ(int32_t(Call("external_define2", A(kFixture, "LENGTH2", 0, 1, 0)).Real()), length);
}

TEST(External, WrongCountsAndFreedLibrariesGiveTheRealZeroQuietly) {
    const int32_t add = Define(A(kFixture, "add2", 0, 0, 2, 0, 0));
    ASSERT_GE(add, 0);
    EXPECT_EQ(Call("external_call", A(add, 1, 2)).Real(), 3);
    // The rows are one argument too few, one too many, an id that was not given out, and a
    // negative id. None may report an error.
    struct Row {
        std::vector<RValue> args;
    } rows[] = {{A(add, 1)}, {A(add, 1, 2, 3)}, {A(999, 1, 2)}, {A(-1)}};
    for (auto& row : rows) {
        RValue r;
        EXPECT_EQ(ErrorOf("external_call", row.args, &r), "");
        EXPECT_TRUE(r.IsReal() && r.Real() == 0);
    }
    // Freeing takes the library, not an id. The id of add2 then stays known to the script but
    // calls through it give real 0 until the function is defined again.
    Call("external_free", A(kFixture));
    RValue r = Call("external_call", A(add, 1, 2));
    EXPECT_TRUE(r.IsReal() && r.Real() == 0);
    // Defining it again loads the library afresh for the same entry.
    EXPECT_EQ(Define(A(kFixture, "add2", 0, 0, 2, 0, 0)), add);
    EXPECT_EQ(Call("external_call", A(add, 1, 2)).Real(), 3);
}

TEST(External, DefinitionsAreCheckedInOrder) {
    // mkdtemp writes the chosen name over the XXXXXX in place, so the string must be changeable
    // and dir may be built only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "qr_external_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string text = (dir / "notes.dll").string();
    const std::string windows = (dir / "game.dll").string();
    // Both files carry the .dll ending but neither can be loaded: one is plain text, the other has
    // just the first bytes of a Windows program.
    std::FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("not a library", f);
    std::fclose(f);
    f = std::fopen(windows.c_str(), "wb");
    std::fputs("MZ\x90", f);
    std::fclose(f);
    // An empty error means the definition must succeed. The first three rows have a count that is
    // absent, does not match the kinds given, or is 17. The string rule starts at five arguments,
    // so the last row with four strings passes.
    struct Row {
        std::vector<RValue> args;
        const char* error;
    } rows[] = {
        {A(kFixture, "add2", 0, 0), "Wrong number of arguments to external_define()"},
        {A(kFixture, "add2", 0, 0, 2, 0), "Wrong number of arguments to external_define()"},
        {A(kFixture, "add2", 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
         "Wrong number of arguments to external_define()"},
        {A(kFixture, "sum11", 0, 0, 5, 0, 0, 1, 0, 0),
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {A(kFixture, "no_such_function", 0, 0, 0), "Error defining an external function."},
        {A(text, "f", 0, 0, 0), "Error defining an external function."},
        {A(windows, "f", 0, 0, 0), "Error defining an external function."},
        {A((dir / "missing.so").string(), "f", 0, 0, 0), "Error defining an external function."},
        {A(kFixture, "join4", 0, 1, 4, 1, 1, 1, 1), ""},
    };
    for (auto& row : rows) {
        RValue r;
        EXPECT_EQ(ErrorOf("external_define", row.args, &r), row.error) << test::Show(row.args[1]);
        // Only a library or function that cannot be found is also checked for the id -1. The
        // comparison goes through std::string so that it compares text and not pointers.
        if (std::string(row.error) == "Error defining an external function.") {
            EXPECT_EQ(r.Real(), -1);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(External, SecureModeRefusesEveryExternalFunction) {
    Session().secureMode = true;
    EXPECT_EQ(ErrorOf("external_define", A(kFixture, "add2", 0, 0, 2, 0, 0)),
              "In secure mode you cannot use DLLs");
    EXPECT_EQ(ErrorOf("external_define2", A(kFixture, "add2", 0, 0, 0)),
              "In secure mode you cannot use DLLs");
    // Outside secure mode a bad id gives a quiet zero. Here the refusal comes whether or not id 0
    // was ever defined.
    EXPECT_EQ(ErrorOf("external_call", A(0, 1, 2)), "In secure mode you cannot use DLLs");
    EXPECT_EQ(ErrorOf("external_free", A(kFixture)), "In secure mode you cannot use DLLs");
    // The session is shared by the whole process, so leaving the flag set would make later
    // external calls fail.
    Session().secureMode = false;
}

}  // namespace
}  // namespace qr
