/*
 * Checks the conversion between calendar parts and a datetime, a double that counts days from 30
 * December 1899 with the time of day as its fraction. Before that day the stored fraction still
 * counts forward from midnight, so -1.25 is 6:00 on day -1, and sums go through DateToLinear and
 * LinearToDate, where the same moment is -0.75. The other tests cover valid dates, month steps,
 * comparison and extreme values.
 */
#include "library/Date_Time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qr {
namespace {

TEST(DateTime, KnownDayNumbersBothWays) {
    // Weekdays run from Monday as 1, and weeks can belong to the neighbouring year: 1 January
    // 2000, a Saturday, still lies in week 52.
    struct RCase {
        RDateParts parts;
        double datetime;
        int32_t weekday, dayOfYear, week;
    } const cases[] = {
        {{2000, 1, 1, 12, 0, 0, 0}, 36526.5, 6, 1, 52},
        {{1899, 12, 30, 0, 0, 0, 0}, 0, 6, 364, 52},
        {{1900, 1, 1, 0, 0, 0, 0}, 2, 1, 1, 1},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25, 5, 363, 52},
        {{1970, 1, 1, 0, 0, 0, 0}, 25569, 4, 1, 1},
        {{2024, 2, 29, 18, 0, 0, 0}, 45351.75, 4, 60, 9},
        {{2020, 12, 31, 0, 0, 0, 0}, 44196, 4, 366, 53},
        {{2021, 1, 4, 0, 0, 0, 0}, 44200, 1, 4, 1},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.datetime);
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.parts), c.datetime);
        const RDateParts p = DecodeDateTime(c.datetime);
        EXPECT_EQ(p.year, c.parts.year);
        EXPECT_EQ(p.month, c.parts.month);
        EXPECT_EQ(p.day, c.parts.day);
        EXPECT_EQ(p.hour, c.parts.hour);
        EXPECT_EQ(p.minute, 0);
        EXPECT_EQ(WeekDay(c.datetime), c.weekday);
        EXPECT_EQ(DayOfYear(c.datetime), c.dayOfYear);
        EXPECT_EQ(WeekOfYear(c.datetime), c.week);
    }
    // A time a hair below a whole second reads as that second, not one below it.
    const RDateParts p = DecodeDateTime(EncodeTime(10, 20, 30) - 1e-12);
    // The parts are packed into one number, 10 * 10000 + 20 * 100 + 30 = 102030, so a single check
    // covers the three.
    EXPECT_EQ(p.hour * 10000 + p.minute * 100 + p.second, 102030);
}

TEST(DateTime, ValidityAndMonthLengths) {
    struct RCase {
        int32_t y, m, d;
        bool valid;
    } const dates[] = {
        {2000, 2, 29, true},  {1900, 2, 29, false}, {2001, 2, 29, false}, {2001, 4, 31, false},
        {2001, 13, 1, false}, {2001, 0, 1, false},  {0, 1, 1, false},     {9999, 12, 31, true},
    };
    for (const RCase& c : dates)
        EXPECT_EQ(ValidDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_TRUE(ValidTime(23, 59, 59));
    EXPECT_FALSE(ValidTime(24, 0, 0));
    EXPECT_FALSE(ValidTime(0, -1, 0));
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2001, 12), 31);
}

TEST(DateTime, ArithmeticKeepsTheStoredFormBeforeTheEpoch) {
    const double jan31 = EncodeDate(2000, 1, 31);
    // A day the target month lacks becomes its last day, so 31 January plus one month is 29
    // February 2000.
    EXPECT_DOUBLE_EQ(IncMonths(jan31, 1), EncodeDate(2000, 2, 29));
    EXPECT_DOUBLE_EQ(IncMonths(jan31, -2), EncodeDate(1999, 11, 30));
    EXPECT_DOUBLE_EQ(IncMonths(EncodeDate(2000, 2, 29), 12), EncodeDate(2001, 2, 28));
    // The day before the epoch at 6:00 is -1.25; an hour later -1.291666...
    EXPECT_DOUBLE_EQ(LinearToDate(DateToLinear(-1.25) + 1.0 / 24), -1 - 7.0 / 24);
    // 0.25 - 1 = -0.75 in linear form, which is 0.25 past day -1 and is stored as -1.25.
    EXPECT_DOUBLE_EQ(LinearToDate(DateToLinear(0.25) - 1), -1.25);
    EXPECT_DOUBLE_EQ(DateToLinear(-1.25), -0.75);
    EXPECT_DOUBLE_EQ(DateOf(-1.25), -1);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
}

TEST(DateTime, Comparisons) {
    // The results are signs: 1 when a is later, 0 when equal, -1 when earlier. -1.25 and 0.25 are
    // both 6:00, so their times are equal, and a difference of 1e-12 day counts as none.
    struct RCase {
        double a, b;
        int32_t datetime, date, time;
    } const cases[] = {
        {36526.9, 36526.1, 1, 0, 1},
        {36526.1, 36527.9, -1, -1, -1},
        {-1.25, 0.25, -1, -1, 0},
        {5, 5 + 1e-12, 0, 0, 0},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(CompareDateTime(c.a, c.b), c.datetime);
        EXPECT_EQ(CompareDate(c.a, c.b), c.date);
        EXPECT_EQ(CompareTime(c.a, c.b), c.time);
    }
}

TEST(DateTime, NowIsTodayAndStringsAreNotEmpty) {
    const double now = CurrentDateTime();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
    EXPECT_EQ(CompareDate(now, now + 1e-9), 0);
    EXPECT_FALSE(DateString(36526.5).empty());
    EXPECT_FALSE(TimeString(36526.5).empty());
    // Values no calendar holds decode without overflow.
    for (const double v : {1e300, -1e300, std::nan("")}) (void)DecodeDateTime(v);
}

}  // namespace
}  // namespace qr
