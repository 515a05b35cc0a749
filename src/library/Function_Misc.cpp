// The Miscellaneous family of built-in functions: its registration table.
#include <cstdio>

#include "library/Function_Families.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Rows that use this handler hold a name and an argument count while sharing one function. Giving
// one of them its own handler means changing only the second field of its row; the name, the count
// and the table size stay as they are.
constexpr TFunctionHandler kLater = FunctionNotYetAvailable;

// One line on standard output, in every mode (the debug window shows it as well
// once it exists).
void ShowDebugMessage(CInstance*, CInstance*, int, RValue* args, RValue&) {
    // args[0] is read without looking at the argument count, so at least one argument must be
    // passed; the row below registers exactly 1. The result parameter is left untouched.
    const std::string_view text = args[0].Str();
    // Writes by length, because a string_view promises no terminating zero. A % sign or a zero
    // byte in the text comes out as it is.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Standard output is usually fully buffered when it goes to a file or a pipe; the flush makes
    // each line visible at once and keeps it if the program aborts later.
    std::fflush(stdout);
}

// A row holds the name, the handler and the argument count, or kAnyArguments where no fixed count
// applies. The numbered names need care: external_callN takes N + 1 arguments (external_call8
// takes 9), but external_defineN takes N + 3 only up to external_define4, which takes 7, and 3
// from external_define5 on.
constexpr RFunctionRow kRows[] = {
    {"event_inherited", Function_EventInherited, 0},
    {"event_perform", Function_EventPerform, 2},
    {"event_user", Function_EventUser, 1},
    {"event_perform_object", Function_EventPerformObject, 3},
    {"external_define", kLater, kAnyArguments},
    {"external_call", kLater, kAnyArguments},
    {"external_free", kLater, 1},
    {"external_define0", kLater, 3},
    {"external_call0", kLater, 1},
    {"external_define1", kLater, 4},
    {"external_call1", kLater, 2},
    {"external_define2", kLater, 5},
    {"external_call2", kLater, 3},
    {"external_define3", kLater, 6},
    {"external_call3", kLater, 4},
    {"external_define4", kLater, 7},
    {"external_call4", kLater, 5},
    {"external_define5", kLater, 3},
    {"external_call5", kLater, 6},
    {"external_define6", kLater, 3},
    {"external_call6", kLater, 7},
    {"external_define7", kLater, 3},
    {"external_call7", kLater, 8},
    {"external_define8", kLater, 3},
    {"external_call8", kLater, 9},
    {"execute_string", Function_ExecuteString, kAnyArguments},
    {"execute_file", Function_ExecuteFile, kAnyArguments},
    {"window_handle", kLater, 0},
    {"show_debug_message", ShowDebugMessage, 1},
    {"set_program_priority", kLater, 1},
    {"set_application_title", kLater, 1},
    {"variable_global_exists", kLater, 1},
    {"variable_global_get", kLater, 1},
    {"variable_global_array_get", kLater, 2},
    {"variable_global_array2_get", kLater, 3},
    {"variable_global_set", kLater, 2},
    {"variable_global_array_set", kLater, 3},
    {"variable_global_array2_set", kLater, 4},
    {"variable_local_exists", kLater, 1},
    {"variable_local_get", kLater, 1},
    {"variable_local_array_get", kLater, 2},
    {"variable_local_array2_get", kLater, 3},
    {"variable_local_set", kLater, 2},
    {"variable_local_array_set", kLater, 3},
    {"variable_local_array2_set", kLater, 4},
    {"clipboard_has_text", kLater, 0},
    {"clipboard_set_text", kLater, 1},
    {"clipboard_get_text", kLater, 0},
    {"date_current_datetime", kLater, 0},
    {"date_current_date", kLater, 0},
    {"date_current_time", kLater, 0},
    {"date_create_datetime", kLater, 6},
    {"date_create_date", kLater, 3},
    {"date_create_time", kLater, 3},
    {"date_valid_datetime", kLater, 6},
    {"date_valid_date", kLater, 3},
    {"date_valid_time", kLater, 3},
    {"date_inc_year", kLater, 2},
    {"date_inc_month", kLater, 2},
    {"date_inc_week", kLater, 2},
    {"date_inc_day", kLater, 2},
    {"date_inc_hour", kLater, 2},
    {"date_inc_minute", kLater, 2},
    {"date_inc_second", kLater, 2},
    {"date_get_year", kLater, 1},
    {"date_get_month", kLater, 1},
    {"date_get_week", kLater, 1},
    {"date_get_day", kLater, 1},
    {"date_get_hour", kLater, 1},
    {"date_get_minute", kLater, 1},
    {"date_get_second", kLater, 1},
    {"date_get_weekday", kLater, 1},
    {"date_get_day_of_year", kLater, 1},
    {"date_get_hour_of_year", kLater, 1},
    {"date_get_minute_of_year", kLater, 1},
    {"date_get_second_of_year", kLater, 1},
    {"date_year_span", kLater, 2},
    {"date_month_span", kLater, 2},
    {"date_week_span", kLater, 2},
    {"date_day_span", kLater, 2},
    {"date_hour_span", kLater, 2},
    {"date_minute_span", kLater, 2},
    {"date_second_span", kLater, 2},
    {"date_compare_datetime", kLater, 2},
    {"date_compare_date", kLater, 2},
    {"date_compare_time", kLater, 2},
    {"date_date_of", kLater, 1},
    {"date_time_of", kLater, 1},
    {"date_datetime_string", kLater, 1},
    {"date_date_string", kLater, 1},
    {"date_time_string", kLater, 1},
    {"date_days_in_month", kLater, 1},
    {"date_days_in_year", kLater, 1},
    {"date_leap_year", kLater, 1},
    {"date_is_today", kLater, 1},
};
// Compares only the number of rows, 95 here, with the size declared for the family. Adding or
// removing a row without changing kFamilySize stops the build; a wrong name, handler or count
// still compiles.
static_assert(std::size(kRows) == kFamilySize[FAMILY_MISC]);

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// callers may keep it.
std::span<const RFunctionRow> MiscFunctions() {
    return kRows;
}

}  // namespace qr
