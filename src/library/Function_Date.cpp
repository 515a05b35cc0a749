// The date_ functions of the Miscellaneous family: their binding table.
#include "lang/Function_Args.h"
#include "library/Date_Time.h"
#include "library/Function_Families.h"

namespace qr {

namespace {

constexpr double kDaysPerYear = 365.25;
constexpr double kDaysPerMonth = 30.4375;

#define QR_DATE(name) void name(CInstance*, CInstance*, int, RValue* args, RValue& result)

QR_DATE(CurrentDateTimeFn) {
    (void)args;
    ResultReal(result, CurrentDateTime());
}
QR_DATE(CurrentDateFn) {
    (void)args;
    ResultReal(result, DateOf(CurrentDateTime()));
}
QR_DATE(CurrentTimeFn) {
    (void)args;
    ResultReal(result, TimeOf(CurrentDateTime()));
}

RDateParts PartsArgs(const RValue* date, const RValue* time) {
    RDateParts p;
    if (date) {
        p.year = ArgInt(date[0]);
        p.month = ArgInt(date[1]);
        p.day = ArgInt(date[2]);
    }
    if (time) {
        p.hour = ArgInt(time[0]);
        p.minute = ArgInt(time[1]);
        p.second = ArgInt(time[2]);
    }
    return p;
}
bool Valid(const RDateParts& p) {
    return ValidDate(p.year, p.month, p.day) && ValidTime(p.hour, p.minute, p.second);
}
// An impossible date or time gives 0.
void CreateFrom(const RDateParts& p, RValue& result) {
    ResultReal(result, Valid(p) ? EncodeDateTime(p) : 0);
}
QR_DATE(CreateDateTime) {
    CreateFrom(PartsArgs(args, args + 3), result);
}
QR_DATE(CreateDate) {
    CreateFrom(PartsArgs(args, nullptr), result);
}
QR_DATE(CreateTime) {
    const RDateParts p = PartsArgs(nullptr, args);
    ResultReal(result,
               ValidTime(p.hour, p.minute, p.second) ? EncodeTime(p.hour, p.minute, p.second) : 0);
}
QR_DATE(ValidDateTimeFn) {
    ResultFlag(result, Valid(PartsArgs(args, args + 3)));
}
QR_DATE(ValidDateFn) {
    const RDateParts p = PartsArgs(args, nullptr);
    ResultFlag(result, ValidDate(p.year, p.month, p.day));
}
QR_DATE(ValidTimeFn) {
    const RDateParts p = PartsArgs(nullptr, args);
    ResultFlag(result, ValidTime(p.hour, p.minute, p.second));
}

void IncDays(RValue* args, RValue& result, double daysPerUnit) {
    ResultReal(result,
               LinearToDate(DateToLinear(ArgReal(args[0])) + ArgInt(args[1]) * daysPerUnit));
}
QR_DATE(IncYear) {
    ResultReal(result, IncMonths(ArgReal(args[0]), int64_t(ArgInt(args[1])) * 12));
}
QR_DATE(IncMonth) {
    ResultReal(result, IncMonths(ArgReal(args[0]), ArgInt(args[1])));
}
QR_DATE(IncWeek) {
    IncDays(args, result, 7);
}
QR_DATE(IncDay) {
    IncDays(args, result, 1);
}
QR_DATE(IncHour) {
    IncDays(args, result, 1.0 / 24);
}
QR_DATE(IncMinute) {
    IncDays(args, result, 1.0 / 1440);
}
QR_DATE(IncSecond) {
    IncDays(args, result, 1.0 / 86400);
}

RDateParts PartsOf(const RValue* args) {
    return DecodeDateTime(ArgReal(args[0]));
}
QR_DATE(GetYear) {
    ResultReal(result, PartsOf(args).year);
}
QR_DATE(GetMonth) {
    ResultReal(result, PartsOf(args).month);
}
QR_DATE(GetWeek) {
    ResultReal(result, WeekOfYear(ArgReal(args[0])));
}
QR_DATE(GetDay) {
    ResultReal(result, PartsOf(args).day);
}
QR_DATE(GetHour) {
    ResultReal(result, PartsOf(args).hour);
}
QR_DATE(GetMinute) {
    ResultReal(result, PartsOf(args).minute);
}
QR_DATE(GetSecond) {
    ResultReal(result, PartsOf(args).second);
}
QR_DATE(GetWeekday) {
    ResultReal(result, WeekDay(ArgReal(args[0])));
}
QR_DATE(GetDayOfYear) {
    ResultReal(result, DayOfYear(ArgReal(args[0])));
}
double HourOfYear(const RValue* args) {
    return (DayOfYear(ArgReal(args[0])) - 1) * 24.0 + PartsOf(args).hour;
}
double MinuteOfYear(const RValue* args) {
    return HourOfYear(args) * 60 + PartsOf(args).minute;
}
QR_DATE(GetHourOfYear) {
    ResultReal(result, HourOfYear(args));
}
QR_DATE(GetMinuteOfYear) {
    ResultReal(result, MinuteOfYear(args));
}
QR_DATE(GetSecondOfYear) {
    ResultReal(result, MinuteOfYear(args) * 60 + PartsOf(args).second);
}

// Spans are distances: the same whichever date comes first.
void Span(RValue* args, RValue& result, double unitsPerDay) {
    const double d = DateToLinear(ArgReal(args[1])) - DateToLinear(ArgReal(args[0]));
    ResultReal(result, (d < 0 ? -d : d) * unitsPerDay);
}
QR_DATE(YearSpan) {
    Span(args, result, 1 / kDaysPerYear);
}
QR_DATE(MonthSpan) {
    Span(args, result, 1 / kDaysPerMonth);
}
QR_DATE(WeekSpan) {
    Span(args, result, 1.0 / 7);
}
QR_DATE(DaySpan) {
    Span(args, result, 1);
}
QR_DATE(HourSpan) {
    Span(args, result, 24);
}
QR_DATE(MinuteSpan) {
    Span(args, result, 1440);
}
QR_DATE(SecondSpan) {
    Span(args, result, 86400);
}

QR_DATE(CompareDateTimeFn) {
    ResultReal(result, CompareDateTime(ArgReal(args[0]), ArgReal(args[1])));
}
QR_DATE(CompareDateFn) {
    ResultReal(result, CompareDate(ArgReal(args[0]), ArgReal(args[1])));
}
QR_DATE(CompareTimeFn) {
    ResultReal(result, CompareTime(ArgReal(args[0]), ArgReal(args[1])));
}
QR_DATE(DateOfFn) {
    ResultReal(result, DateOf(ArgReal(args[0])));
}
QR_DATE(TimeOfFn) {
    ResultReal(result, TimeOf(ArgReal(args[0])));
}
QR_DATE(DateTimeStringFn) {
    ResultText(result, DateTimeString(ArgReal(args[0])));
}
QR_DATE(DateStringFn) {
    ResultText(result, DateString(ArgReal(args[0])));
}
QR_DATE(TimeStringFn) {
    ResultText(result, TimeString(ArgReal(args[0])));
}
QR_DATE(DaysInMonthFn) {
    const RDateParts p = PartsOf(args);
    ResultReal(result, DaysInMonth(p.year, p.month));
}
QR_DATE(DaysInYearFn) {
    ResultReal(result, LeapYear(PartsOf(args).year) ? 366 : 365);
}
QR_DATE(LeapYearFn) {
    ResultFlag(result, LeapYear(PartsOf(args).year));
}
QR_DATE(IsToday) {
    ResultFlag(result, CompareDate(ArgReal(args[0]), CurrentDateTime()) == 0);
}

#undef QR_DATE

constexpr RFunctionBinding kBindings[] = {
    {"date_current_datetime", CurrentDateTimeFn},
    {"date_current_date", CurrentDateFn},
    {"date_current_time", CurrentTimeFn},
    {"date_create_datetime", CreateDateTime},
    {"date_create_date", CreateDate},
    {"date_create_time", CreateTime},
    {"date_valid_datetime", ValidDateTimeFn},
    {"date_valid_date", ValidDateFn},
    {"date_valid_time", ValidTimeFn},
    {"date_inc_year", IncYear},
    {"date_inc_month", IncMonth},
    {"date_inc_week", IncWeek},
    {"date_inc_day", IncDay},
    {"date_inc_hour", IncHour},
    {"date_inc_minute", IncMinute},
    {"date_inc_second", IncSecond},
    {"date_get_year", GetYear},
    {"date_get_month", GetMonth},
    {"date_get_week", GetWeek},
    {"date_get_day", GetDay},
    {"date_get_hour", GetHour},
    {"date_get_minute", GetMinute},
    {"date_get_second", GetSecond},
    {"date_get_weekday", GetWeekday},
    {"date_get_day_of_year", GetDayOfYear},
    {"date_get_hour_of_year", GetHourOfYear},
    {"date_get_minute_of_year", GetMinuteOfYear},
    {"date_get_second_of_year", GetSecondOfYear},
    {"date_year_span", YearSpan},
    {"date_month_span", MonthSpan},
    {"date_week_span", WeekSpan},
    {"date_day_span", DaySpan},
    {"date_hour_span", HourSpan},
    {"date_minute_span", MinuteSpan},
    {"date_second_span", SecondSpan},
    {"date_compare_datetime", CompareDateTimeFn},
    {"date_compare_date", CompareDateFn},
    {"date_compare_time", CompareTimeFn},
    {"date_date_of", DateOfFn},
    {"date_time_of", TimeOfFn},
    {"date_datetime_string", DateTimeStringFn},
    {"date_date_string", DateStringFn},
    {"date_time_string", TimeStringFn},
    {"date_days_in_month", DaysInMonthFn},
    {"date_days_in_year", DaysInYearFn},
    {"date_leap_year", LeapYearFn},
    {"date_is_today", IsToday},
};

}  // namespace

RBindingTable DateBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
