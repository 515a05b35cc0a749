/*
 * Converts between calendar parts and a date held as a real: whole days from 30 December 1899,
 * with the time of day as a fraction. Before that day the fraction still counts forward in time
 * but is added away from zero, so -1.25 is 06:00 on 29 December 1899. Such reals do not run
 * evenly, so decoding and comparing first go through LinearMilliseconds, which puts them on an
 * even line of whole milliseconds. FloorDiv then splits off the day, and the two civil-date
 * helpers turn day numbers into years, months and days and back. Text output goes through the C
 * library's locale formats.
 */
#include "library/Date_Time.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <ctime>

#include "support/Support_Text.h"

namespace qr {

namespace {

constexpr double kMsPerDay = 86400000.0;
/// 1 January 1970 counted from 30 December 1899.
constexpr int64_t kUnixEpochDay = 25569;
/// The range of years the parts can hold (as the original's did).
constexpr int32_t kFirstYear = 1, kLastYear = 9999;

// Days from 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counts the year from March, so that a leap day falls at its end and the month formula needs
    // no leap case. January and February therefore belong to the year before: 1 January 1970
    // becomes year 1969, day 306, and the result is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. An era is 400 years, or 146097 days, and is rounded down so that
// doe is not negative even for days before year 0. Month mp counts from March as 0, so 10 and 11
// are January and February and add one to the year.
void CivilFromDays(int64_t z, RDateParts& p) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    p.day = int32_t(doy - (153 * mp + 2) / 5 + 1);
    p.month = int32_t(mp < 10 ? mp + 3 : mp - 9);
    p.year = int32_t(yoe + era * 400 + (p.month <= 2));
}

// Whole milliseconds on the linear time line; non-finite or absurd values
// count as the epoch, so that no conversion overflows.
int64_t LinearMilliseconds(double datetime) {
    // Rounding happens before the day is split off, so a time within half a millisecond of
    // midnight carries into the next day as a whole instead of showing a 24th hour.
    const double ms = std::nearbyint(DateToLinear(datetime) * kMsPerDay);
    return std::isfinite(ms) && std::fabs(ms) < 1e17 ? int64_t(ms) : 0;
}

// Rounds down for a positive b, where plain division rounds toward zero: -1 millisecond belongs to
// day -1, not to day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Follows the C conventions: years from 1900, months and days of the year from 0. The -1 marks
// daylight saving as unknown.
std::tm AsTm(double datetime) {
    const RDateParts p = DecodeDateTime(datetime);
    std::tm t{};
    t.tm_year = p.year - 1900;
    t.tm_mon = p.month - 1;
    t.tm_mday = p.day;
    t.tm_hour = p.hour;
    t.tm_min = p.minute;
    t.tm_sec = p.second;
    t.tm_wday = WeekDay(datetime);
    t.tm_yday = DayOfYear(datetime) - 1;
    t.tm_isdst = -1;
    return t;
}

enum EDateFormat { FORMAT_DATE, FORMAT_TIME, FORMAT_DATETIME };

// The formats stay literals, so that the compiler checks them. The date is the
// user's own short form, two-digit years included where the locale says so.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
std::string Format(EDateFormat format, double datetime) {
    // The static makes the locale call happen once, on first use. Only the time category is set,
    // so number formatting keeps its own locale.
    static const bool localeSet = std::setlocale(LC_TIME, "") != nullptr;
    (void)localeSet;
    const std::tm t = AsTm(datetime);
    char buf[256];
    size_t n = 0;
    switch (format) {
        case FORMAT_DATE:
            n = std::strftime(buf, sizeof buf, "%x", &t);
            break;
        case FORMAT_TIME:
            n = std::strftime(buf, sizeof buf, "%X", &t);
            break;
        case FORMAT_DATETIME:
            n = std::strftime(buf, sizeof buf, "%x %X", &t);
            break;
    }
    // If the text does not fit in buf, strftime returns 0 and the result is empty; buf's contents
    // are then unspecified and are not read.
    return Utf8ToCodePage(std::string_view(buf, n));
}
#pragma GCC diagnostic pop

}  // namespace

bool LeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

bool ValidDate(int32_t year, int32_t month, int32_t day) {
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool ValidTime(int32_t hour, int32_t minute, int32_t second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Does not check its parts: a day past the end of the month runs on into the next one.
double EncodeDate(int32_t year, int32_t month, int32_t day) {
    return double(DaysFromCivil(year, month, day) + kUnixEpochDay);
}

double EncodeTime(int32_t hour, int32_t minute, int32_t second) {
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double EncodeDateTime(const RDateParts& p) {
    const double day = EncodeDate(p.year, p.month, p.day);
    const double time =
        (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) / kMsPerDay;
    // Before day 0 the time is subtracted: day -1 at 06:00 is -1 - 0.25 = -1.25. DateToLinear
    // undoes this when the date is decoded.
    return day < 0 ? day - time : day + time;
}

RDateParts DecodeDateTime(double datetime) {
    const int64_t ms = LinearMilliseconds(datetime);
    const int64_t day = FloorDiv(ms, int64_t(kMsPerDay));
    // Because the day was rounded down, rest lies from 0 up to one day, also for early dates.
    int64_t rest = ms - day * int64_t(kMsPerDay);
    RDateParts p;
    CivilFromDays(day - kUnixEpochDay, p);
    p.hour = int32_t(rest / 3600000);
    rest %= 3600000;
    p.minute = int32_t(rest / 60000);
    rest %= 60000;
    p.second = int32_t(rest / 1000);
    p.millisecond = int32_t(rest % 1000);
    return p;
}

// Maps -1.25 to -0.75, so that later moments always have larger numbers. Between -1 and 0 the
// whole part is zero, so -0.25 means the same moment as 0.25.
double DateToLinear(double datetime) {
    const double day = std::trunc(datetime);
    return day + std::fabs(datetime - day);
}

// The inverse: -0.75 has floor -1 and time 0.25, which gives -1.25.
double LinearToDate(double linear) {
    const double day = std::floor(linear);
    const double time = linear - day;
    return day < 0 ? day - time : day + time;
}

double DateOf(double datetime) {
    // Truncation, not floor, finds the day, since the fraction points away from zero: -1.25 lies
    // on day -1.
    return std::trunc(datetime);
}

double TimeOf(double datetime) {
    return std::fabs(datetime - std::trunc(datetime));
}

// Gives 0 for Sunday to 6 for Saturday, as tm_wday expects. Adding 7 before the second remainder
// keeps days before 1899's end in range: day -1 gives 5, a Friday.
int32_t WeekDay(double datetime) {
    const int64_t day = FloorDiv(LinearMilliseconds(datetime), int64_t(kMsPerDay));
    // 30 December 1899 was a Saturday.
    return int32_t(((day + 6) % 7 + 7) % 7);
}

int32_t DayOfYear(double datetime) {
    const RDateParts p = DecodeDateTime(datetime);
    return int32_t(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1)) + 1;
}

// Week numbers as in ISO 8601, so the first days of January can belong to the old year's last
// week. Friday 1 January 2021 has its Thursday on 31 December 2020, day 365 counted from 0, and
// 365 / 7 + 1 is week 53.
int32_t WeekOfYear(double datetime) {
    const RDateParts p = DecodeDateTime(datetime);
    const int64_t day = DaysFromCivil(p.year, p.month, p.day);
    // The Thursday of this date's week decides the week's year.
    const int64_t monday0 = ((day + 3) % 7 + 7) % 7;  // 0 Monday ... 6 Sunday
    const int64_t thursday = day - monday0 + 3;
    RDateParts t;
    CivilFromDays(thursday, t);
    return int32_t((thursday - DaysFromCivil(t.year, 1, 1)) / 7 + 1);
}

double IncMonths(double datetime, int64_t months) {
    RDateParts p = DecodeDateTime(datetime);
    // Ten million years either way is beyond every date a real can hold to the day.
    constexpr int64_t kMonthLimit = int64_t(12) * 10000000;
    // Months are counted from year 0 in one number, so carries and borrows need no loop; the clamp
    // also keeps the year within int32_t.
    const int64_t total =
        std::clamp(int64_t(p.year) * 12 + (p.month - 1) + months, -kMonthLimit, kMonthLimit);
    p.year = int32_t(FloorDiv(total, 12));
    p.month = int32_t(total - int64_t(p.year) * 12) + 1;
    // A day the new month lacks becomes its last day: 31 January 2024 plus one month is 29
    // February. Adding the month back does not restore the 31st.
    p.day = std::min(p.day, DaysInMonth(p.year, p.month));
    return EncodeDateTime(p);
}

namespace {

int32_t Sign(int64_t d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

int64_t DayNumber(double datetime) {
    return FloorDiv(LinearMilliseconds(datetime), int64_t(kMsPerDay));
}

int64_t TimeMilliseconds(double datetime) {
    const int64_t ms = LinearMilliseconds(datetime);
    return ms - FloorDiv(ms, int64_t(kMsPerDay)) * int64_t(kMsPerDay);
}

}  // namespace

// Compares rounded milliseconds, so tiny rounding differences between two reals do not make them
// unequal. The difference stays in 64 bits, as LinearMilliseconds limits both sides to below 1e17.
int32_t CompareDateTime(double a, double b) {
    return Sign(LinearMilliseconds(a) - LinearMilliseconds(b));
}

int32_t CompareDate(double a, double b) {
    return Sign(DayNumber(a) - DayNumber(b));
}

int32_t CompareTime(double a, double b) {
    return Sign(TimeMilliseconds(a) - TimeMilliseconds(b));
}

double CurrentDateTime() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // The result points to storage the C library may reuse, so its fields are copied out at once.
    const std::tm* local = std::localtime(&secs);
    if (!local) return 0;
    RDateParts p;
    p.year = local->tm_year + 1900;
    p.month = local->tm_mon + 1;
    p.day = local->tm_mday;
    p.hour = local->tm_hour;
    p.minute = local->tm_min;
    p.second = std::min(local->tm_sec, 59);  // a leap second shows as :59
    // The remainder of the time since the epoch serves for local time too, because time zones
    // shift it by whole seconds.
    p.millisecond = int32_t(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDateTime(p);
}

std::string DateString(double datetime) {
    return Format(FORMAT_DATE, datetime);
}

std::string TimeString(double datetime) {
    return Format(FORMAT_TIME, datetime);
}

std::string DateTimeString(double datetime) {
    return Format(FORMAT_DATETIME, datetime);
}

}  // namespace qr
