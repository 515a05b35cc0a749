#include "data/Game_Settings.h"

#include "data/Game_Data.h"

namespace qr {

RGameSettings& GameSettings() {
    return Game().settings;
}

namespace {
const TBitmap32* Ptr(const std::optional<TBitmap32>& b) {
    return b ? &*b : nullptr;
}
}  // namespace

bool ReadSettings(CStream& s, RGameSettings& out) {
    out = RGameSettings{};
    // The version lies outside the compressed block, so a mismatch is found before anything is
    // unpacked.
    if (s.ReadInt() != kSettingsVersion) return false;
    auto block = s.ReadCompressedBlock();
    CStream& b = *block;
    // Fields go into a local first, so that an exception halfway through cannot leave `out` with a
    // mix of read values and defaults.
    RGameSettings r;
    r.FullScreen = b.ReadBool();
    r.Interpolate = b.ReadBool();
    r.NoBorder = b.ReadBool();
    r.ShowCursor = b.ReadBool();
    r.Scaling = b.ReadInt();
    r.AllowResize = b.ReadBool();
    r.StayOnTop = b.ReadBool();
    r.ColorOutsideRoom = b.ReadInt();
    r.SetResolution = b.ReadBool();
    r.ColorDepth = b.ReadInt();
    r.Resolution = b.ReadInt();
    r.Frequency = b.ReadInt();
    r.NoButtons = b.ReadBool();
    r.VSync = b.ReadBool();
    r.DisableScreenSaver = b.ReadBool();
    r.KeyF4FullScreen = b.ReadBool();
    r.KeyF1Help = b.ReadBool();
    r.KeyEscEnds = b.ReadBool();
    r.KeyF5F6SaveLoad = b.ReadBool();
    r.KeyF9Screenshot = b.ReadBool();
    r.CloseAsEscape = b.ReadBool();
    r.Priority = b.ReadInt();
    r.FreezeWhenInactive = b.ReadBool();
    r.ShowProgressBar = b.ReadBool();
    // The two bar images are in the block only when the flag just read is true. Reading them
    // regardless would take the loading image's bytes for the back image and shift every later
    // field.
    if (r.ShowProgressBar) {
        r.BarBackImage = b.ReadBitmap();
        r.BarFrontImage = b.ReadBitmap();
    }
    r.LoadingImage = b.ReadBitmap();
    r.LoadingTransparent = b.ReadBool();
    r.LoadingAlpha = b.ReadInt();
    r.ScaleProgressBar = b.ReadBool();
    r.DisplayErrors = b.ReadBool();
    r.WriteErrors = b.ReadBool();
    r.AbortOnErrors = b.ReadBool();
    r.UninitializedAsZero = b.ReadBool();
    out = std::move(r);  // a block that ran short leaves the defaults in place
    return true;
}

void WriteSettings(CStream& s, const RGameSettings& r) {
    s.WriteInt(kSettingsVersion);
    // The fields are gathered in a stream of their own because they are compressed together as one
    // block.
    CStream b;
    b.WriteBool(r.FullScreen);
    b.WriteBool(r.Interpolate);
    b.WriteBool(r.NoBorder);
    b.WriteBool(r.ShowCursor);
    b.WriteInt(r.Scaling);
    b.WriteBool(r.AllowResize);
    b.WriteBool(r.StayOnTop);
    b.WriteInt(r.ColorOutsideRoom);
    b.WriteBool(r.SetResolution);
    b.WriteInt(r.ColorDepth);
    b.WriteInt(r.Resolution);
    b.WriteInt(r.Frequency);
    b.WriteBool(r.NoButtons);
    b.WriteBool(r.VSync);
    b.WriteBool(r.DisableScreenSaver);
    b.WriteBool(r.KeyF4FullScreen);
    b.WriteBool(r.KeyF1Help);
    b.WriteBool(r.KeyEscEnds);
    b.WriteBool(r.KeyF5F6SaveLoad);
    b.WriteBool(r.KeyF9Screenshot);
    b.WriteBool(r.CloseAsEscape);
    b.WriteInt(r.Priority);
    b.WriteBool(r.FreezeWhenInactive);
    b.WriteBool(r.ShowProgressBar);
    // Must stay the same test as in ReadSettings, which decides from this flag alone whether two
    // images follow.
    if (r.ShowProgressBar) {
        b.WriteBitmap(Ptr(r.BarBackImage));
        b.WriteBitmap(Ptr(r.BarFrontImage));
    }
    b.WriteBitmap(Ptr(r.LoadingImage));
    b.WriteBool(r.LoadingTransparent);
    b.WriteInt(r.LoadingAlpha);
    b.WriteBool(r.ScaleProgressBar);
    b.WriteBool(r.DisplayErrors);
    b.WriteBool(r.WriteErrors);
    b.WriteBool(r.AbortOnErrors);
    b.WriteBool(r.UninitializedAsZero);
    s.WriteCompressedBlock(b);
}

}  // namespace qr
