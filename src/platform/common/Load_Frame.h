// The loading window's picture, composed in plain code: the backdrop, the two
// bars and the label, as one bitmap that a backend only has to show.
#pragma once

#include <string_view>

#include "platform/Platform_Dialogs.h"

namespace qr {

/// The pictures the loading window shows: the game's where it has them,
/// ours where it does not.
struct LoadPictures {
    TBitmap32 picture;   ///< LoadImage
    TBitmap32 barBack;   ///< LoadEmptyShape, always stretched
    TBitmap32 barFront;  ///< LoadFullShape
};

/// Takes the game's pictures out of the options and fills the gaps with the
/// default picture (332 x 92) and bars.
LoadPictures TakeLoadPictures(LoadOptions& options);

/// The whole client area for one progress state: the picture, then (when the
/// bar is visible) the empty bar stretched over its rectangle and the full bar
/// over the first `fullWidth` pixels, stretched or at its own size and
/// clipped; then (when visible) the label in black, vertically centred.
TBitmap32 ComposeLoadFrame(const LoadLayout& layout, const LoadPictures& pictures, bool scaleFull,
                           int32_t fullWidth, std::string_view label);

/// The colour that one-colour transparency makes see-through: the picture's
/// bottom-left pixel, as B, G, R, A bytes packed little-end first.
uint32_t LoadKeyColour(const TBitmap32& picture);

}  // namespace qr
