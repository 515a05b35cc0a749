// The version of qrunner and qpack, which are released together.
#pragma once

namespace qr {

inline constexpr const char* kVersionNumber = "0.1.0";

}  // namespace qr
