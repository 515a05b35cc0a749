// The registration tables of the built-in function families. Each family keeps
// its table in its own file (Function_<Family>.cpp); the registry is their
// concatenation in the order of EFunctionFamily.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>

#include "lang/Code_Function.h"

namespace qr {

enum EFunctionFamily {
    FAMILY_ACTIONS,
    FAMILY_MATH,
    FAMILY_GRAPHICS,
    FAMILY_GAME_PLAY,
    FAMILY_FILES,
    FAMILY_INTERACTION,
    FAMILY_MULTIPLAYER,
    FAMILY_MISC,
    FAMILY_RESOURCES,
    FAMILY_PARTICLES,
    FAMILY_DATA_STRUCTURES,
    FAMILY_SOUND,
    FAMILY_3D,
    FAMILY_COUNT
};

// ORDER EFunctionFamily: the number of functions each family registers.
inline constexpr std::size_t kFamilySize[] = {135, 63,  206, 81,  79, 97, 29,
                                              95,  159, 82,  110, 42, 74};
static_assert(std::size(kFamilySize) == FAMILY_COUNT);

/// The whole registry: every built-in function of the runner.
inline constexpr std::size_t kBuiltInFunctionCount = 1252;

std::span<const RFunctionRow> ActionsFunctions();
std::span<const RFunctionRow> MathFunctions();
std::span<const RFunctionRow> GraphicsFunctions();
std::span<const RFunctionRow> GamePlayFunctions();
std::span<const RFunctionRow> FilesFunctions();
std::span<const RFunctionRow> InteractionFunctions();
std::span<const RFunctionRow> MultiplayerFunctions();
std::span<const RFunctionRow> MiscFunctions();
std::span<const RFunctionRow> ResourcesFunctions();
std::span<const RFunctionRow> ParticlesFunctions();
std::span<const RFunctionRow> DataStructuresFunctions();
std::span<const RFunctionRow> SoundFunctions();
std::span<const RFunctionRow> ThreeDFunctions();

}  // namespace qr
