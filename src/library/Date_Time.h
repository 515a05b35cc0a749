// Date-times as games keep them: a real counting days since 30 December 1899
// at midnight, with the time of day as the fraction, in local time. Before
// that day the whole part counts back and the fraction still runs forward
// (-1.25 is 29 December 1899, 6:00), so values that games stored in files and
// the registry keep their meaning.
#pragma once

#include <cstdint>
#include <string>

namespace qr {

struct RDateParts {
    int32_t year = 1899, month = 12, day = 30;
    int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool ValidDate(int32_t year, int32_t month, int32_t day);
bool ValidTime(int32_t hour, int32_t minute, int32_t second);
bool LeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);

/// The date-time of valid parts (checked by the caller).
double EncodeDate(int32_t year, int32_t month, int32_t day);
double EncodeTime(int32_t hour, int32_t minute, int32_t second);
double EncodeDateTime(const RDateParts& parts);
/// The parts, to the nearest millisecond.
RDateParts DecodeDateTime(double datetime);

/// Days on one time line (the fraction of a negative date-time runs forward
/// in the stored form, backward here), and back.
double DateToLinear(double datetime);
double LinearToDate(double linear);

/// The whole day and the time of day of a date-time.
double DateOf(double datetime);
double TimeOf(double datetime);

/// Day of the week, 0 for Sunday.
int32_t WeekDay(double datetime);
/// 1 for 1 January.
int32_t DayOfYear(double datetime);
/// The week of the year as the international standard counts it: 1 to 53,
/// weeks from Monday, week 1 holding the year's first Thursday.
int32_t WeekOfYear(double datetime);

/// Adds months and keeps the day, clamped to the new month's length.
double IncMonths(double datetime, int64_t months);

/// -1, 0 or 1 as `a` is before, at or after `b`, to the millisecond: the
/// whole date-times, their days only, or their times of day only.
int32_t CompareDateTime(double a, double b);
int32_t CompareDate(double a, double b);
int32_t CompareTime(double a, double b);

/// Now, in local time.
double CurrentDateTime();

/// In the user's locale (date `%x`, time `%X`), as game text.
std::string DateString(double datetime);
std::string TimeString(double datetime);
std::string DateTimeString(double datetime);

}  // namespace qr
