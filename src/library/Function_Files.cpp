// The Files family of built-in functions: its registration table.
#include "library/Function_Families.h"

namespace qr {

namespace {

constexpr TFunctionHandler kLater = FunctionNotYetAvailable;

constexpr RFunctionRow kRows[] = {
    {"file_bin_open", kLater, 2},
    {"file_bin_rewrite", kLater, 1},
    {"file_bin_close", kLater, 1},
    {"file_bin_position", kLater, 1},
    {"file_bin_size", kLater, 1},
    {"file_bin_seek", kLater, 2},
    {"file_bin_read_byte", kLater, 1},
    {"file_bin_write_byte", kLater, 2},
    {"file_text_open_read", kLater, 1},
    {"file_text_open_write", kLater, 1},
    {"file_text_open_append", kLater, 1},
    {"file_text_close", kLater, 1},
    {"file_text_read_string", kLater, 1},
    {"file_text_read_real", kLater, 1},
    {"file_text_readln", kLater, 1},
    {"file_text_eof", kLater, 1},
    {"file_text_eoln", kLater, 1},
    {"file_text_write_string", kLater, 2},
    {"file_text_write_real", kLater, 2},
    {"file_text_writeln", kLater, 1},
    {"file_open_read", kLater, 1},
    {"file_open_write", kLater, 1},
    {"file_open_append", kLater, 1},
    {"file_close", kLater, 0},
    {"file_read_string", kLater, 0},
    {"file_read_real", kLater, 0},
    {"file_readln", kLater, 0},
    {"file_eof", kLater, 0},
    {"file_eoln", kLater, 0},
    {"file_write_string", kLater, 1},
    {"file_write_real", kLater, 1},
    {"file_writeln", kLater, 0},
    {"file_exists", kLater, 1},
    {"file_delete", kLater, 1},
    {"file_rename", kLater, 2},
    {"file_copy", kLater, 2},
    {"directory_exists", kLater, 1},
    {"directory_create", kLater, 1},
    {"file_find_first", kLater, 2},
    {"file_find_next", kLater, 0},
    {"file_find_close", kLater, 0},
    {"file_attributes", kLater, 2},
    {"filename_name", kLater, 1},
    {"filename_path", kLater, 1},
    {"filename_dir", kLater, 1},
    {"filename_drive", kLater, 1},
    {"filename_ext", kLater, 1},
    {"filename_change_ext", kLater, 2},
    {"export_include_file", kLater, 1},
    {"export_include_file_location", kLater, 2},
    {"discard_include_file", kLater, 1},
    {"execute_program", kLater, 3},
    {"execute_shell", kLater, 2},
    {"parameter_count", kLater, 0},
    {"parameter_string", kLater, 1},
    {"environment_get_variable", kLater, 1},
    {"registry_write_string", kLater, 2},
    {"registry_write_real", kLater, 2},
    {"registry_read_string", kLater, 1},
    {"registry_read_real", kLater, 1},
    {"registry_exists", kLater, 1},
    {"registry_write_string_ext", kLater, 3},
    {"registry_write_real_ext", kLater, 3},
    {"registry_read_string_ext", kLater, 2},
    {"registry_read_real_ext", kLater, 2},
    {"registry_exists_ext", kLater, 2},
    {"registry_set_root", kLater, 1},
    {"ini_open", kLater, 1},
    {"ini_close", kLater, 0},
    {"ini_read_string", kLater, 3},
    {"ini_read_real", kLater, 3},
    {"ini_write_string", kLater, 3},
    {"ini_write_real", kLater, 3},
    {"ini_key_exists", kLater, 2},
    {"ini_section_exists", kLater, 1},
    {"ini_key_delete", kLater, 2},
    {"ini_section_delete", kLater, 1},
    {"disk_free", kLater, kAnyArguments},
    {"disk_size", kLater, kAnyArguments},
};
static_assert(std::size(kRows) == kFamilySize[FAMILY_FILES]);

}  // namespace

std::span<const RFunctionRow> FilesFunctions() {
    return kRows;
}

}  // namespace qr
