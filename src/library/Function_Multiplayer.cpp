// The Multiplayer family of built-in functions: its registration table.
#include "library/Function_Families.h"

namespace qr {

namespace {

// All 29 rows share this handler, so for now the table settles only which names exist and how many
// arguments each takes.
constexpr TFunctionHandler kLater = FunctionNotYetAvailable;

// A count of 0 means the function takes no arguments; it is not a gap to be filled in. Names alike
// in form can differ: mplay_message_name takes 0, mplay_session_name takes 1.
constexpr RFunctionRow kRows[] = {
    {"mplay_init_ipx", kLater, 0},
    {"mplay_init_tcpip", kLater, 1},
    {"mplay_init_modem", kLater, 2},
    {"mplay_init_serial", kLater, 5},
    {"mplay_connect_status", kLater, 0},
    {"mplay_end", kLater, 0},
    {"mplay_session_mode", kLater, 1},
    {"mplay_session_create", kLater, 3},
    {"mplay_session_find", kLater, 0},
    {"mplay_session_name", kLater, 1},
    {"mplay_session_join", kLater, 2},
    {"mplay_session_status", kLater, 0},
    {"mplay_session_end", kLater, 0},
    {"mplay_player_find", kLater, 0},
    {"mplay_player_name", kLater, 1},
    {"mplay_player_id", kLater, 1},
    {"mplay_data_write", kLater, 2},
    {"mplay_data_read", kLater, 1},
    {"mplay_data_mode", kLater, 1},
    {"mplay_message_send", kLater, 3},
    {"mplay_message_send_guaranteed", kLater, 3},
    {"mplay_message_receive", kLater, 1},
    {"mplay_message_id", kLater, 0},
    {"mplay_message_value", kLater, 0},
    {"mplay_message_player", kLater, 0},
    {"mplay_message_name", kLater, 0},
    {"mplay_message_count", kLater, 1},
    {"mplay_message_clear", kLater, 1},
    {"mplay_ipaddress", kLater, 0},
};
// A new row must come with a matching change to the family's entry in kFamilySize, or the build
// stops here.
static_assert(std::size(kRows) == kFamilySize[FAMILY_MULTIPLAYER]);

}  // namespace

std::span<const RFunctionRow> MultiplayerFunctions() {
    return kRows;
}

}  // namespace qr
