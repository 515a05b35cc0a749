#include "sound/Sound_Main.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "data/Game_Data.h"
#include "data/Sound_Class.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// A slot record: what one prepared sound plays through.
struct RSlot {
    bool inUse = false;
    int32_t kind = SOUND_NORMAL;
    int32_t voice = -1;
    std::string fileName;  // multimedia slots loaded from a file
    RAudio3D space;
};

struct RSoundEngine {
    std::vector<RSlot> slots;
    int32_t mediaSlot = -1;  // the slot whose track the multimedia player holds
    std::string searchDirectory;
};

RSoundEngine& Engine() {
    static RSoundEngine engine;
    return engine;
}

AudioMixer& Mixer() {
    return TheAudio().Mixer();
}

RSlot* SlotAt(int32_t slot) {
    auto& s = Engine().slots;
    return slot >= 0 && size_t(slot) < s.size() && s[size_t(slot)].inUse ? &s[size_t(slot)]
                                                                         : nullptr;
}

int32_t SlotNew(int32_t kind, RAudioData data) {
    auto& slots = Engine().slots;
    size_t i = 0;
    while (i < slots.size() && slots[i].inUse) ++i;
    if (i == slots.size()) slots.emplace_back();
    RSlot& s = slots[i];
    s = RSlot{};
    s.inUse = true;
    s.kind = kind;
    s.voice = Mixer().NewVoice(std::move(data), kind == SOUND_3D);
    return int32_t(i);
}

bool Multimedia(const RSlot& s) {
    return s.kind == SOUND_MULTIMEDIA;
}

}  // namespace

void SoundInit() {
    SoundEnd();
    Engine() = RSoundEngine{};
}

void SoundEnd() {
    SlotFreeAll();
    Engine().mediaSlot = -1;
    MciCloseAll();
}

int32_t SlotLoadMemory(const uint8_t* data, size_t size, int32_t kind,
                       const std::string& fileType) {
    RAudioData decoded = DecodeAudio(std::span<const uint8_t>(data, size), fileType);
    if (!decoded.Ok()) return -1;
    return SlotNew(kind, std::move(decoded));
}

int32_t SlotLoadFile(const std::string& file, int32_t kind) {
    if (!files::FileExists(file)) return -1;
    std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(file);
    if (!bytes) return -1;
    const size_t dot = file.find_last_of('.');
    const int32_t slot = SlotLoadMemory(bytes->data(), bytes->size(), kind,
                                        dot == std::string::npos ? "" : file.substr(dot));
    if (RSlot* s = SlotAt(slot)) s->fileName = file;
    return slot;
}

void SlotFree(int32_t slot) {
    RSlot* s = SlotAt(slot);
    if (!s) return;
    Mixer().FreeVoice(s->voice);
    if (Engine().mediaSlot == slot) Engine().mediaSlot = -1;
    *s = RSlot{};
}

void SlotFreeAll() {
    for (size_t i = 0; i < Engine().slots.size(); ++i) SlotFree(int32_t(i));
    Engine().slots.clear();
}

void SlotPlay(int32_t slot, bool loop) {
    RSlot* s = SlotAt(slot);
    if (!s) return;
    if (!Multimedia(*s)) {
        Mixer().Play(s->voice, loop, s->kind == SOUND_BACKGROUND);
        return;
    }
    // The multimedia player holds one track: a new one stops the last. Its file
    // name must fit the player.
    if (s->fileName.size() > 126) {
        TheDialogs().ShowMessage("Music file name too long for player.");
        return;
    }
    if (RSlot* last = SlotAt(Engine().mediaSlot); last && last != s) Mixer().Stop(last->voice);
    Engine().mediaSlot = slot;
    Mixer().Stop(s->voice);
    Mixer().Play(s->voice, loop, false);
}

void SlotStop(int32_t slot) {
    RSlot* s = SlotAt(slot);
    if (!s) return;
    // The player is stopped only for the track it holds.
    if (Multimedia(*s) && Engine().mediaSlot != slot) return;
    Mixer().Stop(s->voice);
}

void SlotStopAll() {
    Mixer().StopAll();
}

bool SlotIsPlaying(int32_t slot) {
    RSlot* s = SlotAt(slot);
    if (!s) return false;
    if (Multimedia(*s) && Engine().mediaSlot != slot) return false;
    return Mixer().IsPlaying(s->voice);
}

void SlotVolume(int32_t slot, int32_t ms, double v) {
    RSlot* s = SlotAt(slot);
    // The path's volume ranges over -96..0 dB; a value outside is refused.
    const int64_t cb = int64_t(RealToInt32(v * 9600)) - 9600;
    if (!s || Multimedia(*s) || cb < -9600 || cb > 0) return;
    Mixer().SetVolume(s->voice, int32_t(cb), ms);
}

void SlotPan(int32_t slot, double v) {
    RSlot* s = SlotAt(slot);
    // A pan beyond either side is refused, as the buffer refused it.
    const int32_t pan = RealToInt32(v * 10000);
    if (!s || Multimedia(*s) || pan < -10000 || pan > 10000) return;
    Mixer().SetPan(s->voice, pan);
}

void SlotEffects(int32_t slot, int32_t bits) {
    RSlot* s = SlotAt(slot);
    if (!s || Multimedia(*s)) return;
    // The game's bits to the chain's order. ORDER AudioEffect
    constexpr int32_t kBitOf[AUDIO_FX_COUNT] = {1, 2, 4, 8, 64, 16, 32, 128, 256};
    uint32_t chain = 0;
    for (int i = 0; i < AUDIO_FX_COUNT; ++i)
        if (bits & kBitOf[i]) chain |= 1u << i;
    Mixer().SetEffects(s->voice, chain);
}

bool SlotEffectParams(int32_t slot, EAudioEffect fx, const double* values, int count) {
    RSlot* s = SlotAt(slot);
    if (!s || Multimedia(*s)) return false;
    RAudioFxParams p = AudioFxDefaults(fx);
    for (int i = 0; i < count && i < RAudioFxParams::kMaxFields; ++i) p.field[i] = float(values[i]);
    return Mixer().SetEffectParams(s->voice, fx, p);
}

namespace {

void Apply3D(int32_t slot, void (*change)(RAudio3D&, const double*), const double* v) {
    RSlot* s = SlotAt(slot);
    if (!s || s->kind != SOUND_3D) return;
    change(s->space, v);
    Mixer().Set3D(s->voice, s->space);
}

void SetVector(float* out, const double* v) {
    for (int i = 0; i < 3; ++i) out[i] = float(v[i]);
}

}  // namespace

void SlotPosition3D(int32_t slot, double x, double y, double z) {
    const double v[] = {x, y, z};
    Apply3D(
        slot, [](RAudio3D& s, const double* a) { SetVector(s.position, a); }, v);
}

void SlotVelocity3D(int32_t slot, double x, double y, double z) {
    const double v[] = {x, y, z};
    Apply3D(
        slot, [](RAudio3D& s, const double* a) { SetVector(s.velocity, a); }, v);
}

void SlotDistance3D(int32_t slot, double minDist, double maxDist) {
    const double v[] = {minDist, maxDist};
    Apply3D(
        slot,
        [](RAudio3D& s, const double* a) {
            s.minDistance = float(a[0]);
            s.maxDistance = float(a[1]);
        },
        v);
}

void SlotCone3D(int32_t slot, double x, double y, double z, double inside, double outside,
                double volOutside) {
    const double v[] = {x, y, z, inside, outside, volOutside};
    Apply3D(
        slot,
        [](RAudio3D& s, const double* a) {
            SetVector(s.coneOrientation, a);
            s.insideAngle = float(std::clamp(RealToInt32(a[3]), 0, 360));
            s.outsideAngle = float(std::clamp(RealToInt32(a[4]), 0, 360));
            s.outsideVolume = std::clamp(RealToInt32(a[5]), -10000, 0);
        },
        v);
}

void SetMasterVolume(double v) {
    Mixer().SetMasterVolume(std::clamp(RealToInt32(v * 11000 - 10000), -10000, 1000));
}

void SetMasterTempo(double f) {
    Mixer().SetTempo(std::clamp(f, 0.01, 100.0));
}

void SetSearchDirectory(const std::string& dir) {
    Engine().searchDirectory = dir;
}

namespace {

// The sound's bytes, decoded anywhere (DecodeAudio is free of shared state).
RAudioData DecodeSound(const CSound& sound) {
    if (!sound.data) return {};
    return DecodeAudio(*sound.data, sound.fileType);
}

// Gives the sound a slot from its decoded bytes, with its effects, volume and pan.
void PrepareDecoded(CSound& sound, RAudioData decoded) {
    int32_t slot = -1;
    if (sound.data) {
        // Multimedia sounds play from the bytes in memory, as every other kind:
        // the player of this runner needs no file of its own. Bytes that decode
        // as nothing go to the player, which takes nothing either, and are let go.
        if (sound.kind < SOUND_NORMAL || sound.kind > SOUND_MULTIMEDIA)
            sound.kind = SOUND_MULTIMEDIA;
        if (decoded.Ok()) {
            slot = SlotNew(sound.kind, std::move(decoded));
        } else {
            sound.kind = SOUND_MULTIMEDIA;
            sound.data.reset();
        }
    }
    sound.soundHandle = slot;
    if (slot < 0) return;
    if (sound.effects >= 1) SlotEffects(slot, sound.effects);
    SlotVolume(slot, 0, sound.volume);
    SlotPan(slot, sound.pan);
}

}  // namespace

void SoundPrepare(CSound& sound) {
    PrepareDecoded(sound, DecodeSound(sound));
}

int32_t SoundSlot(CSound& sound) {
    if (sound.soundHandle < 0) SoundPrepare(sound);
    return sound.soundHandle;
}

void SoundPreparePreloaded(const std::function<void()>& waiting) {
    std::vector<CSound*> todo;
    TResourceList<CSound>& sounds = Game().sounds;
    for (int i = 0; i < sounds.Count(); ++i)
        if (CSound* s = sounds.Get(i); s && s->preload) todo.push_back(s);
    // Decoding is the slow part: a few workers share it while this thread keeps
    // the loading window alive; the slots are then made here, in order.
    std::vector<RAudioData> decoded(todo.size());
    std::atomic<size_t> next{0}, done{0};
    auto work = [&] {
        for (size_t i; (i = next++) < todo.size(); ++done) decoded[i] = DecodeSound(*todo[i]);
    };
    const size_t workers =
        std::min<size_t>(todo.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers; ++w) pool.emplace_back(work);
    // The window hears from us about 20 times a second; the end is seen within 5 ms.
    for (int round = 0; done < todo.size(); ++round) {
        if (waiting && round % 10 == 0) waiting();
        SleepMilliseconds(5);
    }
    for (std::thread& t : pool) t.join();
    for (size_t i = 0; i < todo.size(); ++i) PrepareDecoded(*todo[i], std::move(decoded[i]));
}

void SoundAdvance(double seconds) {
    TheAudio().Advance(seconds);
}

}  // namespace qr
