/*
 * Checks the variable store of the language: lists that hold values by id and flat array index,
 * their stream form, the mapping between names and ids, and the global variables with their marks.
 * An element is addressed by one 64-bit number that F builds from row and column, and a failed
 * read leaves the output value as it was. The tests that switch UninitializedAsZero or declare
 * globals change shared state, so ResetLanguage runs at their start.
 */
#include "lang/Variable_Class.h"

#include <gtest/gtest.h>

#include "data/Game_Settings.h"
#include "lang/Lang_Fixture.h"
#include "lang/Variable_Main.h"

namespace qr {
namespace {

// Row 3, column 2 is 3 * kArrayRowSize + 2; j has to stay below the row size, or it would name an
// element of a later row.
constexpr int64_t F(int64_t i, int64_t j) {
    return i * kArrayRowSize + j;
}

TEST(VariableList, ElementsAreSparseByRow) {
    test::ResetLanguage();
    CVariableList s;
    s.SetVar(100000, 0, RValue(5.0));
    // Writing column 2 creates row 3 up to that column, so columns 0 and 1 read as 0, while rows 2
    // and 4 are still missing.
    s.SetVar(100000, F(3, 2), RValue(1.0));
    s.SetVar(100001, 5, RValue("b"));
    struct Row {
        int32_t id;
        int64_t flat;
        const char* expected;  // null: missing
    } rows[] = {
        {100000, 0, "5"},       {100000, F(3, 0), "0"},     {100000, F(3, 1), "0"},
        {100000, F(3, 2), "1"}, {100000, F(2, 5), nullptr}, {100000, F(4, 0), nullptr},
        {100001, 1, "0"},       {100001, 4, "0"},           {100001, 5, "b"},
        {100001, 6, nullptr},   {100002, 0, nullptr},
    };
    for (const Row& r : rows) {
        // -1 differs from the 0 of a filled gap, so an untouched value can be told from a read
        // one.
        RValue v(-1.0);
        bool found = s.GetVar(r.id, r.flat, v);
        EXPECT_EQ(found, r.expected != nullptr) << r.id << " " << r.flat;
        if (r.expected)
            EXPECT_EQ(test::Show(v), r.expected) << r.id << " " << r.flat;
        else
            EXPECT_EQ(v.Real(), -1.0);  // untouched
    }
    GameSettings().UninitializedAsZero = true;
    RValue v(-1.0);
    EXPECT_TRUE(s.GetVar(100002, F(9, 9), v));
    EXPECT_EQ(v.Real(), 0.0);
    GameSettings().UninitializedAsZero = false;
}

TEST(VariableList, StreamRoundTripAndForeignVersion) {
    CVariableList s;
    s.SetVar(100003, F(1, 2), RValue("text"));
    s.SetVar(100004, 0, RValue(2.5));
    CStream out;
    s.SaveToStream(out);
    out.SetPosition(0);
    CVariableList back;
    back.LoadFromStream(out);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.At(0).rows.size(), 2u);
    EXPECT_EQ(back.At(0).rows[1][2].Str(), "text");
    EXPECT_TRUE(back.At(1).rows.empty());
    EXPECT_EQ(back.At(1).value.Real(), 2.5);
    EXPECT_EQ(out.Position(), out.Size());

    CStream other;
    // A first number that isn't accepted empties the list: the two variables loaded above are
    // gone.
    other.WriteInt(441);
    other.SetPosition(0);
    back.LoadFromStream(other);
    EXPECT_EQ(back.Count(), 0);
}

TEST(VariableNames, IdsAreStableAndNamed) {
    test::ResetLanguage();
    int32_t a = VariableId("some_name_for_ids");
    EXPECT_GE(a, kFirstUserVariable);
    EXPECT_EQ(VariableId("some_name_for_ids"), a);
    EXPECT_NE(VariableId("Some_name_for_ids"), a);  // exact comparison
    EXPECT_EQ(VariableName(a), "some_name_for_ids");
    EXPECT_EQ(VariableName(kFirstUserVariable + 999999), "<unknown variable>");
    EXPECT_EQ(VariableName(499), "<unknown built-in variable>");
    EXPECT_EQ(VariableName(VariableId("score")), "score");
}

TEST(Globals, MarksAndStreamFormat) {
    test::ResetLanguage();
    int32_t id = VariableId("gv_marked");
    EXPECT_FALSE(IsGlobalVar(id));
    DeclareGlobalVar(id);
    DeclareGlobalVar(5);  // built-in ids are ignored
    EXPECT_TRUE(IsGlobalVar(id));
    EXPECT_FALSE(IsGlobalVar(5));
    RValue v(-1.0);
    EXPECT_TRUE(GetGlobal(id, 0, v));
    EXPECT_EQ(v.Real(), 0.0);
    DeclareGlobalVar(kFirstUserVariable + 20000);  // grows the marks past 10000
    EXPECT_TRUE(IsGlobalVar(kFirstUserVariable + 20000));

    CStream s;
    SaveGlobals(s);
    // The reset between saving and loading proves that the marks come from the stream.
    ResetGlobals();
    EXPECT_FALSE(IsGlobalVar(id));
    s.SetPosition(0);
    EXPECT_TRUE(LoadGlobals(s));
    EXPECT_TRUE(IsGlobalVar(id));
    EXPECT_TRUE(IsGlobalVar(kFirstUserVariable + 20000));
    EXPECT_EQ(Globals().Count(), 2);

    CStream bad;
    bad.WriteInt(699);
    bad.SetPosition(0);
    EXPECT_FALSE(LoadGlobals(bad));
    EXPECT_TRUE(IsGlobalVar(id));  // untouched
    EXPECT_EQ(bad.Position(), 4u);
}

}  // namespace
}  // namespace qr
