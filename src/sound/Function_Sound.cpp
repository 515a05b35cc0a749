// The sound, audio CD and multimedia functions, and the sound resources'
// functions: argument conversion and errors, then the sound engine.
#include <cctype>

#include "data/Game_Data.h"
#include "data/Sound_Class.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "platform/Platform_Files.h"
#include "sound/Function_Sound.h"
#include "sound/Sound_Main.h"

namespace qr {

namespace {

// The sound the first argument names; reports "Sound does not exist." when none.
CSound* SoundArg(const RValue* args) {
    // Get gives null for an index without a sound. The error report can return, so callers must
    // test the result before they use it.
    CSound* s = Game().sounds.Get(ArgInt(args[0]));
    if (!s) ReportRuntimeError("Sound does not exist.", false);
    return s;
}

// The slot of the sound the first argument names, prepared; -1 when none.
int32_t SlotArg(const RValue* args) {
    // Without a sound the -1 travels on: setters such as sound_volume and sound_pan still call
    // their Slot function with it after the error is reported, whereas play and loop skip the
    // call.
    CSound* s = SoundArg(args);
    return s ? SoundSlot(*s) : -1;
}

// Going through SoundSlot prepares the sound first, so one that was not preloaded, or was
// discarded, can be played without a separate restore.
void SoundPlayFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CSound* s = SoundArg(a)) SlotPlay(SoundSlot(*s), false);
}
void SoundLoopFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CSound* s = SoundArg(a)) SlotPlay(SoundSlot(*s), true);
}
void SoundStopFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // Takes the stored handle as it is instead of calling SoundSlot, because a sound need not be
    // prepared just to be stopped.
    if (CSound* s = SoundArg(a)) SlotStop(s->soundHandle);
}
void SoundStopAllFn(CInstance*, CInstance*, int, RValue*, RValue&) {
    SlotStopAll();
}
void SoundIsPlayingFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    // Looks the sound up without SoundArg, so a missing sound answers false and reports no error.
    const CSound* s = Game().sounds.Get(ArgInt(a[0]));
    ResultFlag(r, s && SlotIsPlaying(s->soundHandle));
}
void SoundVolumeFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotVolume(SlotArg(a), 0, ArgReal(a[1]));
}
// The script passes the volume before the time, but SlotVolume takes the time first. sound_volume
// makes the same call with a time of 0.
void SoundFadeFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotVolume(SlotArg(a), ArgInt(a[2]), ArgReal(a[1]));
}
void SoundPanFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotPan(SlotArg(a), ArgReal(a[1]));
}
void SoundTempoFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SetMasterTempo(ArgReal(a[0]));
}
void SoundGlobalVolumeFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SetMasterVolume(ArgReal(a[0]));
}
void SoundSearchDirFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SetSearchDirectory(std::string(ArgText(a[0])));
}
void SoundEffectSetFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotEffects(SlotArg(a), ArgInt(a[1]));
}

// The effect setters fill the record field by field from the arguments after
// the sound; the fields marked whole take the argument rounded.
template <EAudioEffect Fx, int Count, uint32_t WholeFields = 0>
void EffectFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // Reads Count arguments after the sound, so the caller must supply Count + 1 in all. A missing
    // sound is reported here, yet the values are still converted and passed on with slot -1.
    const int32_t slot = SlotArg(a);
    double v[Count];
    // Bit i of WholeFields belongs to a[1 + i]. With the mask 1u << 4, only a[5] is rounded; the
    // other values are narrowed to float precision before they are stored as double.
    for (int i = 0; i < Count; ++i)
        v[i] = (WholeFields >> i & 1) ? double(ArgInt(a[1 + i])) : double(float(ArgReal(a[1 + i])));
    SlotEffectParams(slot, Fx, v, Count);
}

void Sound3DPositionFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotPosition3D(SlotArg(a), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]));
}
void Sound3DVelocityFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotVelocity3D(SlotArg(a), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]));
}
void Sound3DDistanceFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotDistance3D(SlotArg(a), ArgReal(a[1]), ArgReal(a[2]));
}
void Sound3DConeFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    SlotCone3D(SlotArg(a), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
               ArgReal(a[5]), ArgReal(a[6]));
}

void MciFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    ResultText(r, MciCommand(std::string(ArgText(a[0]))));
}

// --- sound resources -------------------------------------------------------

void SoundNameFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    // Like sound_exists, this accepts an index without a sound and reports no error; the text
    // "<undefined>" is the answer then.
    const int32_t i = ArgInt(a[0]);
    ResultText(r, Game().sounds.Exists(i) ? Game().sounds.Name(i) : std::string("<undefined>"));
}
void SoundExistsFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    ResultFlag(r, Game().sounds.Exists(ArgInt(a[0])));
}
void SoundGetKindFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    // A missing sound gives -1 in addition to the reported error, so a result is set either way.
    const CSound* s = SoundArg(a);
    ResultReal(r, s ? s->kind : -1);
}
void SoundGetPreloadFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const CSound* s = SoundArg(a);
    ResultFlag(r, s && s->preload);
}
void SoundDiscardFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CSound* s = SoundArg(a)) {
        // The handle must be reset once its slot is freed, or later calls would use a slot that no
        // longer belongs to this sound. The resource and its data stay, so SoundSlot can prepare
        // it again.
        SlotFree(s->soundHandle);
        s->soundHandle = -1;
    }
}
void SoundRestoreFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CSound* s = SoundArg(a)) SoundSlot(*s);
}

// Fills `s` from the file as a new sound of `kind` would be; false when the
// file cannot be read.
bool LoadSoundFile(CSound& s, const std::string& file, int32_t kind, bool preload) {
    // Both checks come before anything in s is changed, so a failed sound_replace leaves the old
    // sound intact.
    std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(file);
    if (!files::FileExists(file) || !bytes) return false;
    SlotFree(s.soundHandle);
    s.soundHandle = -1;
    // Searching for separators along with the dot keeps a dot in a folder name from counting as
    // the extension. "snd\a.wav" gives ".wav", while "v1.2\a" stops at the backslash and gives an
    // empty type.
    const size_t dot = file.find_last_of(".\\/");
    s.fileType = dot != std::string::npos && file[dot] == '.' ? file.substr(dot) : "";
    s.fileName = file;
    s.kind = kind;
    s.preload = preload;
    s.data = std::move(bytes);
    // Has to come last, since preparing works from the fields and data set above. Without preload,
    // preparation waits until SoundSlot is called.
    if (preload) SoundPrepare(s);
    return true;
}

void SoundAddFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    auto s = std::make_unique<CSound>();
    if (!LoadSoundFile(*s, std::string(ArgText(a[0])), ArgInt(a[1]), ArgFlag(a[2]))) {
        ResultReal(r, -1);
        return;
    }
    TResourceList<CSound>& list = Game().sounds;
    // Taken before the push, so it is the index the new sound will have. items and names must grow
    // together, because both are read by the same index.
    const int index = list.Count();
    list.items.push_back(std::move(s));
    list.names.push_back("__newsound" + std::to_string(index));
    ResultReal(r, index);
}
void SoundReplaceFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    CSound* s = SoundArg(a);
    ResultFlag(r, s && LoadSoundFile(*s, std::string(ArgText(a[1])), ArgInt(a[2]), ArgFlag(a[3])));
}
void SoundDeleteFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    CSound* s = SoundArg(a);
    if (!s) return;
    SlotFree(s->soundHandle);
    const size_t i = size_t(ArgInt(a[0]));
    // The entry is emptied in place, not erased, so the indices of later sounds stay valid in
    // running scripts. The index needs no range check here because SoundArg has already found a
    // sound at it.
    Game().sounds.items[i].reset();
    Game().sounds.names[i].clear();
}

// --- audio CD ----------------------------------------------------------------

// A reply's number: its digits alone; none gives 0.
double Digits(const std::string& reply) {
    // Skips every other character instead of stopping at it, so "1:02" would give 102. Callers
    // therefore cut out a single field before they convert a position.
    double v = 0;
    for (char c : reply)
        if (std::isdigit(uint8_t(c))) v = v * 10 + (c - '0');
    return v;
}
std::string Cd(const char* command) {
    // Replies are cut to 20 characters, which suits the short status words and numbers read here.
    // MCI_command returns its reply uncut.
    return MciCommand(command).substr(0, 20);
}
bool CdPresent() {
    // Asking for the status needs an open device, so this opens it first; cd_present, cd_number
    // and cd_play thus leave the device open.
    Cd("open cdaudio");
    return Cd("status cdaudio media present") == "true";
}
double CdTracks() {
    return CdPresent() ? Digits(Cd("status cdaudio number of tracks")) : 0;
}

void CdInitFn(CInstance*, CInstance*, int, RValue*, RValue&) {
    // Closing first gives a fresh start even when the device was already open.
    Cd("close cdaudio");
    Cd("open cdaudio");
}
void CdPresentFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    ResultFlag(r, CdPresent());
}
void CdNumberFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    ResultReal(r, CdTracks());
}
void CdPlayingFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    ResultFlag(r, Cd("status cdaudio mode") == "playing");
}
void CdPausedFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    const std::string mode = Cd("status cdaudio mode");
    ResultFlag(r, mode == "paused");
}
void CdTrackFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    Cd("set cdaudio time format tmsf");
    // In tmsf format a position reads "tt:mm:ss:ff", so the first two characters are the track:
    // "03:01:05:20" gives 3.
    ResultReal(r, Digits(Cd("status cdaudio position").substr(0, 2)));
}
// The time format is a setting of the device and outlasts the query, so it is put back to tmsf
// afterwards. The command is built at run time for track lengths, hence a string and MciCommand
// instead of Cd.
double CdMilliseconds(const std::string& status) {
    Cd("set cdaudio time format milliseconds");
    const double ms = Digits(MciCommand(status).substr(0, 20));
    Cd("set cdaudio time format tmsf");
    return ms;
}
void CdLengthFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    // The cast drops the fraction, so the result is in whole seconds: 61999 ms gives 61.
    ResultReal(r, double(int64_t(CdMilliseconds("status cdaudio length wait") / 1000)));
}
void CdTrackLengthFn(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const double ms = CdMilliseconds("status cdaudio length track " + std::to_string(ArgInt(a[0])));
    ResultReal(r, double(int64_t(ms / 1000)));
}
void CdPositionFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    ResultReal(r, double(int64_t(CdMilliseconds("status cdaudio position") / 1000)));
}
void CdTrackPositionFn(CInstance*, CInstance*, int, RValue*, RValue& r) {
    // tmsf: "tt:mm:ss:ff"; the place within the track is its minutes and seconds.
    Cd("set cdaudio time format tmsf");
    const std::string pos = Cd("status cdaudio position");
    // For "03:01:05:20" the minutes are 1 and the seconds 5, which makes 65. A reply too short to
    // hold a field counts it as 0.
    const double m = pos.size() >= 5 ? Digits(pos.substr(3, 2)) : 0;
    const double s = pos.size() >= 8 ? Digits(pos.substr(6, 2)) : 0;
    ResultReal(r, m * 60 + s);
}
void CdPlayFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    int32_t first = ArgInt(a[0]);
    const int32_t last = ArgInt(a[1]);
    // Nothing is played without a disc or when the range is reversed.
    if (!CdPresent() || last < first) return;
    first = std::max(first, 1);
    const double tracks = CdTracks();
    Cd("set cdaudio time format tmsf");
    std::string command = "play cdaudio from " + std::to_string(first);
    // In tmsf format the end is the start of the following track, so tracks 2 to 3 of a 10-track
    // disc become "from 2 to 4". When last is the final track or beyond, no end is given and the
    // disc plays out.
    if (last < tracks) command += " to " + std::to_string(last + 1);
    MciCommand(command);
}
void CdStopFn(CInstance*, CInstance*, int, RValue*, RValue&) {
    Cd("stop cdaudio");
}
void CdPauseFn(CInstance*, CInstance*, int, RValue*, RValue&) {
    Cd("pause cdaudio");
}
void CdResumeFn(CInstance*, CInstance*, int, RValue*, RValue&) {
    // A play command without a start goes on from the current position.
    Cd("play cdaudio");
}
// A seek alone would leave the disc stopped, so a playing disc is told to play from the new place
// instead. The position must be written in the time format set by the caller.
void CdSeek(const std::string& position) {
    const bool playing = Cd("status cdaudio mode") == "playing";
    MciCommand((playing ? "play cdaudio from " : "seek cdaudio to ") + position);
}
void CdSetPositionFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The format must be milliseconds before CdSeek sends the bare number, and goes back to tmsf
    // afterwards.
    Cd("set cdaudio time format milliseconds");
    CdSeek(std::to_string(ArgInt(a[0])));
    Cd("set cdaudio time format tmsf");
}
void CdSetTrackPositionFn(CInstance*, CInstance*, int, RValue* a, RValue&) {
    Cd("set cdaudio time format tmsf");
    const int32_t ms = ArgInt(a[0]);
    // The current track is kept and only the time within it changes. On track 3, 125000 ms gives 2
    // minutes and 125 % 60 = 5 seconds, so the position is "3:2:5"; parts of a second are dropped.
    const double track = Digits(Cd("status cdaudio position").substr(0, 2));
    CdSeek(std::to_string(int64_t(track)) + ":" + std::to_string(ms / 60000) + ":" +
           std::to_string(ms / 1000 % 60));
    Cd("set cdaudio time format tmsf");
}
void CdOpenDoorFn(CInstance*, CInstance*, int, RValue*, RValue&) {
    Cd("set cdaudio door open");
}
void CdCloseDoorFn(CInstance*, CInstance*, int, RValue*, RValue&) {
    Cd("set cdaudio door closed");
}

// Whole fields: chorus and flanger waveform (4) and phase (6); echo pan delay
// (4); gargle rate (0) and wave shape (1).
constexpr uint32_t kModWhole = 1u << 4 | 1u << 6;

// Ties script names to handlers. No argument counts are listed, and the handlers index their
// arguments unchecked, so each call must bring as many as its handler reads. For the effects, the
// template count must match the fields of that effect.
constexpr RFunctionBinding kBindings[] = {
    {"sound_play", SoundPlayFn},
    {"sound_loop", SoundLoopFn},
    {"sound_stop", SoundStopFn},
    {"sound_stop_all", SoundStopAllFn},
    {"sound_isplaying", SoundIsPlayingFn},
    {"sound_volume", SoundVolumeFn},
    {"sound_fade", SoundFadeFn},
    {"sound_pan", SoundPanFn},
    {"sound_background_tempo", SoundTempoFn},
    {"sound_global_volume", SoundGlobalVolumeFn},
    {"sound_set_search_directory", SoundSearchDirFn},
    {"sound_effect_set", SoundEffectSetFn},
    {"sound_effect_chorus", EffectFn<AUDIO_FX_CHORUS, 7, kModWhole>},
    {"sound_effect_compressor", EffectFn<AUDIO_FX_COMPRESSOR, 6>},
    {"sound_effect_echo", EffectFn<AUDIO_FX_ECHO, 5, 1u << 4>},
    {"sound_effect_flanger", EffectFn<AUDIO_FX_FLANGER, 7, kModWhole>},
    {"sound_effect_gargle", EffectFn<AUDIO_FX_GARGLE, 2, 3u>},
    {"sound_effect_equalizer", EffectFn<AUDIO_FX_EQUALIZER, 3>},
    {"sound_effect_reverb", EffectFn<AUDIO_FX_REVERB, 4>},
    {"sound_3d_set_sound_position", Sound3DPositionFn},
    {"sound_3d_set_sound_velocity", Sound3DVelocityFn},
    {"sound_3d_set_sound_distance", Sound3DDistanceFn},
    {"sound_3d_set_sound_cone", Sound3DConeFn},
    {"cd_init", CdInitFn},
    {"cd_present", CdPresentFn},
    {"cd_number", CdNumberFn},
    {"cd_playing", CdPlayingFn},
    {"cd_paused", CdPausedFn},
    {"cd_track", CdTrackFn},
    {"cd_length", CdLengthFn},
    {"cd_track_length", CdTrackLengthFn},
    {"cd_position", CdPositionFn},
    {"cd_track_position", CdTrackPositionFn},
    {"cd_play", CdPlayFn},
    {"cd_stop", CdStopFn},
    {"cd_pause", CdPauseFn},
    {"cd_resume", CdResumeFn},
    {"cd_set_position", CdSetPositionFn},
    {"cd_set_track_position", CdSetTrackPositionFn},
    {"cd_open_door", CdOpenDoorFn},
    {"cd_close_door", CdCloseDoorFn},
    {"MCI_command", MciFn},
    {"sound_name", SoundNameFn},
    {"sound_get_name", SoundNameFn},
    {"sound_exists", SoundExistsFn},
    {"sound_get_kind", SoundGetKindFn},
    {"sound_get_preload", SoundGetPreloadFn},
    {"sound_discard", SoundDiscardFn},
    {"sound_restore", SoundRestoreFn},
    {"sound_add", SoundAddFn},
    {"sound_replace", SoundReplaceFn},
    {"sound_delete", SoundDeleteFn},
};

}  // namespace

// Hands over the whole table, so a new function only needs a handler and a row in kBindings.
RBindingTable SoundBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
