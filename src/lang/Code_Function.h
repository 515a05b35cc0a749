// The registry of built-in functions: a flat table filled once at start-up by the
// family registration tables, in catalogue order. A function's index is its row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

class CInstance;  // owned by the world; the language sees it only as a pointer

/// A built-in handler. `args` holds `argc` evaluated values (the array has room
/// for 16; elements at argc and beyond must not be read). `result` is preset to
/// real 0. Failures are reported with ReportRuntimeError (non-fatal) and the
/// handler returns normally.
using TFunctionHandler = void (*)(CInstance* self, CInstance* other, int argc, RValue* args,
                                  RValue& result);

constexpr int kMaxArguments = 16;
constexpr int kAnyArguments = -1;

/// One row of a family's registration table: { name, handler, argument count }.
struct RFunctionRow {
    const char* name;
    TFunctionHandler handler;
    int argc;  // 0..16, or kAnyArguments
};

/// Appends a family's rows to the registry, in order.
void RegisterFunctions(std::span<const RFunctionRow> rows);

int FunctionCount();
const RFunctionRow& FunctionAt(int index);

/// The handler for names whose family is not built yet: it reports a non-fatal
/// error naming the function. `--functions` lists such entries as missing.
void FunctionNotYetAvailable(CInstance* self, CInstance* other, int argc, RValue* args,
                             RValue& result);
/// Index of the built-in being called right now (set by the caller before each call),
/// so shared handlers can name the function in their messages.
int CurrentFunctionIndex();
void SetCurrentFunctionIndex(int index);

}  // namespace qr
