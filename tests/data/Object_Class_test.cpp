// Objects with their events and actions, and time lines.
#include <gtest/gtest.h>

#include "Record_Fixture.h"

namespace qr {
namespace {

using test::ReadBack;

// Gives one size per event type, so a single comparison checks the shape of all the lists.
std::vector<size_t> ListSizes(const CObject& o) {
    std::vector<size_t> sizes;
    for (const auto& list : o.events) sizes.push_back(list.size());
    return sizes;
}

TEST(Object, EventListsReachTheHighestStoredNumber) {
    CObject createOnly;
    // An event marked stored but holding no actions must still survive the round trip as an entry.
    createOnly.GetEvent(0, 0)->stored = true;
    CObject keyboard;
    keyboard.GetEvent(5, 65)->actions.resize(1);

    std::vector<size_t> one(12, 0);
    one[0] = 1;
    EXPECT_EQ(ListSizes(ReadBack(createOnly)), one);

    CObject back = ReadBack(keyboard);
    std::vector<size_t> sixtySix(12, 0);
    // Numbers count from 0, so a list reaching event 65 has 66 entries, and the 65 below it come
    // back without actions.
    sixtySix[5] = 66;
    EXPECT_EQ(ListSizes(back), sixtySix);
    int empty = 0;
    for (const CEvent& e : back.events[5]) empty += e.actions.empty();
    EXPECT_EQ(empty, 65);
}

TEST(Object, GetEventRefusesTypesAndNumbersOutOfRange) {
    // Each pair breaks one bound: a type below 0, a type above 11, a number below 0, and the first
    // number past 99999, which is still accepted below.
    const std::vector<std::pair<int32_t, int32_t>> bad = {{-1, 0}, {12, 0}, {0, -1}, {4, 100000}};
    CObject o;
    for (auto [type, number] : bad)
        EXPECT_EQ(o.GetEvent(type, number), nullptr) << type << " " << number;
    EXPECT_NE(o.GetEvent(4, 99999), nullptr);
}

TEST(Action, KindsAndTextsAreReadAsCountedAndTheRestStayEmpty) {
    CObject o;
    CAction a;
    a.argumentCount = 3;
    // The two counts differ on purpose: two kinds and three texts are kept, so kinds 7 to 12 come
    // back as 0 and the text "d" as empty.
    a.argumentKindCount = 2;
    a.argumentKinds = {5, 6, 7, 8, 9, 10, 11, 12};  // only the first two are stored
    a.argumentTextCount = 3;
    a.argumentTexts = {"a", "b", "c", "d"};
    o.GetEvent(3, 0)->actions = {a};
    const CObject object = ReadBack(o);
    const CAction& back = object.events[3][0].actions[0];
    EXPECT_EQ(back.argumentKinds, (std::array<int32_t, 8>{5, 6, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(back.argumentTexts[2], "c");
    EXPECT_EQ(back.argumentTexts[3], "");
    EXPECT_EQ(back.functionIndex, -1);
}

// The names the test resolver was asked for.
std::vector<std::string> g_asked;
// Knows a single name, so 17 proves that the resolver's answer was used, while -1 matches an
// unresolved index.
int32_t ResolveForTest(const CAction& a) {
    g_asked.push_back(a.functionName);
    return a.functionName == "action_move" ? 17 : -1;
}

TEST(Action, FunctionNamesResolveThroughTheInstalledResolver) {
    std::vector<std::string>& asked = g_asked;
    // The list is global and would keep names from an earlier run of this test, which would spoil
    // the count of 3.
    asked.clear();
    SetActionFunctionResolver(ResolveForTest);
    CObject back = ReadBack(test::MakeObject());
    // Removed before the last check, which expects -1 from the same object once no resolver is
    // installed, and so that other tests don't inherit it.
    SetActionFunctionResolver(nullptr);
    EXPECT_EQ(back.events[0][0].actions[0].functionIndex, 17);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(ReadBack(test::MakeObject()).events[0][0].actions[0].functionIndex, -1);
}

TEST(TimeLine, MomentsKeepTheirStoredOrder) {
    CTimeLine back = ReadBack(test::MakeTimeLine());
    ASSERT_EQ(back.Count(), 2);
    // Time 30 stands before time 10, so a reader that sorted the moments would fail here.
    EXPECT_EQ(back.moments[0].time, 30);
    EXPECT_EQ(back.moments[1].time, 10);
    EXPECT_EQ(back.moments[0].event.Count(), 1);
    EXPECT_EQ(back.moments[0].event.actions[0].argumentTexts[1], "arg1");
}

}  // namespace
}  // namespace qr
