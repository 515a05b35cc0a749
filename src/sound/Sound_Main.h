// The sound engine: the slot table, how each sound kind is loaded, played,
// stopped and adjusted on the audio device, and how a sound resource is
// prepared for playing. Kinds: 0 normal (any number overlap), 1 background
// music (one primary piece, each replacing the last), 2 3D, 3 multimedia (one
// track at a time; volume, pan and effects do not reach it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Platform_Audio.h"

namespace qr {

class CSound;

/// Kinds of sound (CSound::kind). ORDER SoundKind
enum ESoundKind : int32_t {
    SOUND_NORMAL = 0,
    SOUND_BACKGROUND = 1,
    SOUND_3D = 2,
    SOUND_MULTIMEDIA = 3,
};

/// Starts the engine on the opened audio device (ending a running one first):
/// the slot table is emptied.
void SoundInit();
/// Frees every slot and stops the multimedia track.
void SoundEnd();

/// Loads decodable bytes into a new slot of `kind`; -1 when nothing decodes.
int32_t SlotLoadMemory(const uint8_t* data, size_t size, int32_t kind, const std::string& fileType);
/// Loads a file (game path) into a new slot of `kind`; -1 when it does not exist
/// or does not decode.
int32_t SlotLoadFile(const std::string& file, int32_t kind);
void SlotFree(int32_t slot);
void SlotFreeAll();
void SlotPlay(int32_t slot, bool loop);
void SlotStop(int32_t slot);
void SlotStopAll();
bool SlotIsPlaying(int32_t slot);
/// v in 0..1 (1 full, 0 = -96 dB) reached over `ms` milliseconds.
void SlotVolume(int32_t slot, int32_t ms, double v);
/// v in -1..1.
void SlotPan(int32_t slot, double v);
/// Effect bits of the sound functions (chorus 1 .. environmental reverb 256).
void SlotEffects(int32_t slot, int32_t bits);
/// Fills the effect's record from `values` (count of them) field by field;
/// nothing happens when the effect is not in the slot's chain or a value is
/// out of its range. True when the record was taken.
bool SlotEffectParams(int32_t slot, EAudioEffect fx, const double* values, int count);
void SlotPosition3D(int32_t slot, double x, double y, double z);
void SlotVelocity3D(int32_t slot, double x, double y, double z);
void SlotDistance3D(int32_t slot, double minDist, double maxDist);
void SlotCone3D(int32_t slot, double x, double y, double z, double inside, double outside,
                double volOutside);
void SetMasterVolume(double v);
void SetMasterTempo(double f);
void SetSearchDirectory(const std::string& dir);

/// Prepares the sound for playing (a slot, its effects, volume and pan).
void SoundPrepare(CSound& sound);
/// The sound's slot, preparing it first when it has none; -1 when it cannot play.
int32_t SoundSlot(CSound& sound);
/// Prepares every sound of the game whose preload flag is set; `waiting` is
/// called now and then while the sounds decode on worker threads.
void SoundPreparePreloaded(const std::function<void()>& waiting = {});
/// The game's clock moved on: a device without a clock of its own mixes now.
void SoundAdvance(double seconds);

/// The multimedia command interface: the reply to one command string.
std::string MciCommand(const std::string& command);
/// Forgets every device opened through MciCommand.
void MciCloseAll();

}  // namespace qr
