// The Sound family of built-in functions: its registration table.
#include "library/Function_Families.h"

namespace qr {

namespace {

// Shared by all 42 rows; replace it row by row as functions get handlers of their own.
constexpr TFunctionHandler kLater = FunctionNotYetAvailable;

// Similar names may differ in count: cd_length takes 0 but cd_track_length takes 1, and the
// sound_effect_ rows range from 2 for sound_effect_set to 8 for chorus and flanger. MCI_command is
// the one name with capitals; keep its spelling exact.
constexpr RFunctionRow kRows[] = {
    {"sound_play", kLater, 1},
    {"sound_loop", kLater, 1},
    {"sound_stop", kLater, 1},
    {"sound_stop_all", kLater, 0},
    {"sound_isplaying", kLater, 1},
    {"sound_volume", kLater, 2},
    {"sound_fade", kLater, 3},
    {"sound_pan", kLater, 2},
    {"sound_background_tempo", kLater, 1},
    {"sound_global_volume", kLater, 1},
    {"sound_set_search_directory", kLater, 1},
    {"sound_effect_set", kLater, 2},
    {"sound_effect_chorus", kLater, 8},
    {"sound_effect_compressor", kLater, 7},
    {"sound_effect_echo", kLater, 6},
    {"sound_effect_flanger", kLater, 8},
    {"sound_effect_gargle", kLater, 3},
    {"sound_effect_equalizer", kLater, 4},
    {"sound_effect_reverb", kLater, 5},
    {"sound_3d_set_sound_position", kLater, 4},
    {"sound_3d_set_sound_velocity", kLater, 4},
    {"sound_3d_set_sound_distance", kLater, 3},
    {"sound_3d_set_sound_cone", kLater, 7},
    {"cd_init", kLater, 0},
    {"cd_present", kLater, 0},
    {"cd_number", kLater, 0},
    {"cd_playing", kLater, 0},
    {"cd_paused", kLater, 0},
    {"cd_track", kLater, 0},
    {"cd_length", kLater, 0},
    {"cd_track_length", kLater, 1},
    {"cd_position", kLater, 0},
    {"cd_track_position", kLater, 0},
    {"cd_play", kLater, 2},
    {"cd_stop", kLater, 0},
    {"cd_pause", kLater, 0},
    {"cd_resume", kLater, 0},
    {"cd_set_position", kLater, 1},
    {"cd_set_track_position", kLater, 1},
    {"cd_open_door", kLater, 0},
    {"cd_close_door", kLater, 0},
    {"MCI_command", kLater, 1},
};
// Catches a forgotten or doubled row by number only, so a row swapped for a wrong one goes
// unnoticed.
static_assert(std::size(kRows) == kFamilySize[FAMILY_SOUND]);

}  // namespace

// Hands out a read-only view; nothing is copied.
std::span<const RFunctionRow> SoundFunctions() {
    return kRows;
}

}  // namespace qr
