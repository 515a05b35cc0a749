// Turning a resource name into its index, as QSL code names resources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qr {

struct RGameData;

/// The index that `name` stands for among the game's resources, trying in turn
/// objects, sprites, sounds, backgrounds, paths, fonts, time lines, scripts,
/// rooms and (by constant name) triggers; the first present entry whose name
/// equals `name` exactly wins. None when no resource has that name: the
/// language layer then looks in its constant table.
std::optional<int32_t> LookupResourceName(const RGameData& game, const std::string& name);

}  // namespace qr
