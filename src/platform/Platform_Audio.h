// The audio device: voices on our own mixer, the decoders of sound files, and
// the device that plays the mix (SDL) or takes it in silence (null).
//
// A voice is what a prepared sound plays through: any number of overlapping
// plays of its clip summed, then its effect chain in series, its volume (a gain
// ramp in hundredths of a decibel), its pan (hundredths of a decibel of
// attenuation on one side, -10000..10000) or its 3D placement, into the mix.
// The mix takes the master gain and a limiter at the output.
//
// Threads: every AudioMixer call comes from the game thread; they reach the
// audio thread through a lock-free queue and never block on it. The audio
// thread touches only the mixer's own state.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

/// The mix: interleaved stereo float frames at this rate.
constexpr int32_t kAudioRate = 48000;

/// A decoded sound: interleaved stereo float frames at kAudioRate.
struct RAudioClip {
    std::vector<float> samples;
    int64_t Frames() const { return int64_t(samples.size() / 2); }
};

/// A sound rendered while it plays (MIDI). Used only by the audio thread once
/// its voice is made.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    /// From the beginning.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    /// Writes `frames` stereo frames into `out`; false once the piece has ended
    /// (the rest of `out` is then silence).
    virtual bool Render(float* out, int32_t frames) = 0;
    /// Playback speed of the piece's clock, 0.01 .. 100.
    virtual void SetTempo(double factor) = 0;
};

/// The decoded form of a sound file: a clip or a stream, or neither when the
/// bytes are no sound this runner can play.
struct RAudioData {
    std::shared_ptr<const RAudioClip> clip;
    std::unique_ptr<AudioStream> stream;
    bool Ok() const { return clip || stream; }
};

/// Decodes WAV (PCM, float, ADPCM), Ogg Vorbis, MP3 and MIDI by their contents
/// (the file type, with its dot, only breaks ties). Damaged or foreign bytes
/// give an empty result; nothing is allocated from a length the bytes claim.
RAudioData DecodeAudio(std::span<const uint8_t> bytes, std::string_view fileType);

/// The effects of a voice's chain, in the order they are applied. ORDER AudioEffect
enum EAudioEffect : int32_t {
    AUDIO_FX_CHORUS,
    AUDIO_FX_ECHO,
    AUDIO_FX_FLANGER,
    AUDIO_FX_GARGLE,
    AUDIO_FX_EQUALIZER,
    AUDIO_FX_REVERB,
    AUDIO_FX_COMPRESSOR,
    AUDIO_FX_DISTORTION,
    AUDIO_FX_ENV_REVERB,
    AUDIO_FX_COUNT
};

/// An effect's parameter record, field by field in its own order (chorus:
/// wet/dry, depth, feedback, frequency, waveform, delay, phase; ...).
struct RAudioFxParams {
    static constexpr int kMaxFields = 13;
    float field[kMaxFields] = {};
};

/// The record of a new effect: every field at its default.
RAudioFxParams AudioFxDefaults(EAudioEffect fx);
/// Whether every field lies in its range (a record with one field out of range
/// is refused whole).
bool AudioFxValid(EAudioEffect fx, const RAudioFxParams& p);

/// A 3D voice's buffer. The listener stands at the origin facing +z, +y up,
/// +x to its right; distances are in the game's units.
struct RAudio3D {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
    float coneOrientation[3] = {0, 0, 1};
    float insideAngle = 360.0f;  ///< degrees
    float outsideAngle = 360.0f;
    int32_t outsideVolume = 0;  ///< hundredths of a decibel, -10000..0
};

struct RAudioMixerState;

class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// A new voice for the decoded sound; `spatial` places it in 3D (the clip
    /// is heard as mono from its position). Returns its id.
    int32_t NewVoice(RAudioData data, bool spatial);
    void FreeVoice(int32_t voice);
    /// Starts one more play of the voice (overlapping the others). A primary
    /// play replaces every play of the primary voice before it and the voice's
    /// own. A stream voice restarts instead of overlapping.
    void Play(int32_t voice, bool loop, bool primary);
    void Stop(int32_t voice);
    void StopAll();
    bool IsPlaying(int32_t voice) const;
    /// A paused voice keeps its plays where they are and is silent.
    void SetPaused(int32_t voice, bool paused);
    /// Moves every play of the voice to this frame of its clip.
    void Seek(int32_t voice, int64_t frame);
    /// The frame the newest play of the voice has reached (as of the last mix).
    int64_t Position(int32_t voice) const;
    /// The clip's length in frames; 0 for a stream.
    int64_t Length(int32_t voice) const;
    /// Reaches `centibels` (hundredths of a decibel, -10000..0) in `ms`
    /// milliseconds; 0 sets it at once.
    void SetVolume(int32_t voice, int32_t centibels, int32_t ms);
    /// -10000 (left only) .. 10000 (right only); the other side keeps full level.
    void SetPan(int32_t voice, int32_t pan);
    /// The chain, as bits (1 << EAudioEffect); each effect starts at its defaults.
    void SetEffects(int32_t voice, uint32_t bits);
    /// False (and nothing changes) when the effect is not in the chain or the
    /// record is out of range.
    bool SetEffectParams(int32_t voice, EAudioEffect fx, const RAudioFxParams& p);
    void Set3D(int32_t voice, const RAudio3D& params);
    /// Master gain in hundredths of a decibel, -10000..1000.
    void SetMasterVolume(int32_t centibels);
    /// Tempo factor of every stream voice.
    void SetTempo(double factor);

    /// Audio thread (or the null device): mixes `frames` stereo frames into
    /// `out`, after taking every command posted so far.
    void Render(float* out, int32_t frames);
    /// The null device renders on the game thread itself: the queue is then
    /// drained in place when full instead of waiting.
    void SetSameThread(bool same);

private:
    std::unique_ptr<RAudioMixerState> m;
};

/// The device the mix goes to.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    AudioMixer& Mixer() { return m_mixer; }
    /// True when a person can hear it.
    virtual bool Audible() const = 0;
    /// The game clock moved on by this many seconds: a device without a clock
    /// of its own mixes that much now.
    virtual void Advance(double seconds) {}

protected:
    AudioMixer m_mixer;
};

struct AudioOptions {
    bool headless = false;
    /// Mix into this WAV file (host path) instead of a device, at the game's pace.
    std::string wavOut;
};

/// Opens the device: SDL in a windowed run, else (or when it fails) the null
/// device. False when a real device was wanted and could not be opened
/// (`error` says why); the null device is in place then.
bool StartAudio(const AudioOptions& options, std::string& error);
AudioDevice& TheAudio();
/// Closes the device (writing the WAV file of --audio-out) and frees every voice.
void StopAudio();

}  // namespace qr
