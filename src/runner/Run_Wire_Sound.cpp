// The sound system's preparation step and shut-down.
#include "data/Game_Session.h"
#include "platform/Platform_Audio.h"
#include "platform/Platform_Dialogs.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"
#include "sound/Sound_Main.h"

namespace qr {

namespace {

// Starts the engine on the device, sets the global volume to 1 and prepares
// every preloaded sound. The engine needs no settling time after it starts.
bool PrepareSounds() {
    const RSession& s = Session();
    std::string error;
    if (!StartAudio(AudioOptions{s.headless, s.audioOut}, error) && !s.headless)
        TheDialogs().ShowMessage("No sound device detected. Sounds might not play.");
    SoundInit();
    SetMasterVolume(1);
    SoundPreparePreloaded([] { TheDialogs().SetLoadProgress(80, "Preparing sounds"); });
    return true;
}

void ShutDownSound() {
    SoundEnd();
    StopAudio();
}

}  // namespace

void WireSound() {
    RRunHooks& h = RunHooks();
    h.prepareSounds = PrepareSounds;
    h.shutDownSound = ShutDownSound;
}

}  // namespace qr
