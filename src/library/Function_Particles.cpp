// The Particles family of built-in functions: its registration table.
#include "library/Function_Families.h"

namespace qr {

namespace {

// Serves every row except the four that go through the two constants below. All three constants
// hold the same function at present, so which one a row uses makes no difference to a call yet.
constexpr TFunctionHandler kLater = FunctionNotYetAvailable;
// Each of these handlers is registered under two names.
constexpr TFunctionHandler kPartTypeColor = FunctionNotYetAvailable;
// Used by part_type_alpha3 and part_type_alpha, as kPartTypeColor is by part_type_color3 and
// part_type_color. Changing the constant moves both names to the new handler together, so the pair
// cannot drift apart; both rows of a pair must also keep the same count, 4.
constexpr TFunctionHandler kPartTypeAlpha = FunctionNotYetAvailable;

// The counts follow patterns that help when checking a row. The numbered colour and alpha names
// take N + 1 arguments: part_type_color1 takes 2, part_type_color2 takes 3. Emitters, attractors,
// destroyers, deflectors and changers share one scheme: create 1, destroy 2, destroy_all 1, exists
// 2, clear 2. The region rows break it: 8 for emitters, 7 for destroyers and changers, 6 for
// deflectors.
constexpr RFunctionRow kRows[] = {
    {"part_type_create", kLater, 0},
    {"part_type_destroy", kLater, 1},
    {"part_type_exists", kLater, 1},
    {"part_type_clear", kLater, 1},
    {"part_type_shape", kLater, 2},
    {"part_type_sprite", kLater, 5},
    {"part_type_size", kLater, 5},
    {"part_type_scale", kLater, 3},
    {"part_type_life", kLater, 3},
    {"part_type_step", kLater, 3},
    {"part_type_death", kLater, 3},
    {"part_type_speed", kLater, 5},
    {"part_type_direction", kLater, 5},
    {"part_type_orientation", kLater, 6},
    {"part_type_gravity", kLater, 3},
    {"part_type_color_mix", kLater, 3},
    {"part_type_color_rgb", kLater, 7},
    {"part_type_color_hsv", kLater, 7},
    {"part_type_color1", kLater, 2},
    {"part_type_color2", kLater, 3},
    {"part_type_color3", kPartTypeColor, 4},
    {"part_type_color", kPartTypeColor, 4},
    {"part_type_alpha1", kLater, 2},
    {"part_type_alpha2", kLater, 3},
    {"part_type_alpha3", kPartTypeAlpha, 4},
    {"part_type_alpha", kPartTypeAlpha, 4},
    {"part_type_blend", kLater, 2},
    {"part_system_create", kLater, 0},
    {"part_system_destroy", kLater, 1},
    {"part_system_exists", kLater, 1},
    {"part_system_clear", kLater, 1},
    {"part_system_draw_order", kLater, 2},
    {"part_system_depth", kLater, 2},
    {"part_system_position", kLater, 3},
    {"part_system_automatic_update", kLater, 2},
    {"part_system_automatic_draw", kLater, 2},
    {"part_system_update", kLater, 1},
    {"part_system_drawit", kLater, 1},
    {"part_particles_create", kLater, 5},
    {"part_particles_create_color", kLater, 6},
    {"part_particles_clear", kLater, 1},
    {"part_particles_count", kLater, 1},
    {"part_emitter_create", kLater, 1},
    {"part_emitter_destroy", kLater, 2},
    {"part_emitter_destroy_all", kLater, 1},
    {"part_emitter_exists", kLater, 2},
    {"part_emitter_clear", kLater, 2},
    {"part_emitter_region", kLater, 8},
    {"part_emitter_burst", kLater, 4},
    {"part_emitter_stream", kLater, 4},
    {"part_attractor_create", kLater, 1},
    {"part_attractor_destroy", kLater, 2},
    {"part_attractor_destroy_all", kLater, 1},
    {"part_attractor_exists", kLater, 2},
    {"part_attractor_clear", kLater, 2},
    {"part_attractor_position", kLater, 4},
    {"part_attractor_force", kLater, 6},
    {"part_destroyer_create", kLater, 1},
    {"part_destroyer_destroy", kLater, 2},
    {"part_destroyer_destroy_all", kLater, 1},
    {"part_destroyer_exists", kLater, 2},
    {"part_destroyer_clear", kLater, 2},
    {"part_destroyer_region", kLater, 7},
    {"part_deflector_create", kLater, 1},
    {"part_deflector_destroy", kLater, 2},
    {"part_deflector_destroy_all", kLater, 1},
    {"part_deflector_exists", kLater, 2},
    {"part_deflector_clear", kLater, 2},
    {"part_deflector_region", kLater, 6},
    {"part_deflector_kind", kLater, 3},
    {"part_deflector_friction", kLater, 3},
    {"part_changer_create", kLater, 1},
    {"part_changer_destroy", kLater, 2},
    {"part_changer_destroy_all", kLater, 1},
    {"part_changer_exists", kLater, 2},
    {"part_changer_clear", kLater, 2},
    {"part_changer_region", kLater, 7},
    {"part_changer_kind", kLater, 3},
    {"part_changer_types", kLater, 4},
    {"effect_create_below", kLater, 5},
    {"effect_create_above", kLater, 5},
    {"effect_clear", kLater, 0},
};
// The family size counts names, not distinct handlers: the two aliased pairs contribute four of
// the 82 rows.
static_assert(std::size(kRows) == kFamilySize[FAMILY_PARTICLES]);

}  // namespace

// The array has internal linkage, which lets each family's source use the name kRows without a
// clash; this function is the way to reach it from outside.
std::span<const RFunctionRow> ParticlesFunctions() {
    return kRows;
}

}  // namespace qr
