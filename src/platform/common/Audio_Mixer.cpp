// The mixer behind AudioMixer. The game thread makes every voice and effect
// chain (all allocation happens there) and posts commands through a
// single-producer ring; the audio thread takes them at the start of each
// Render and hands what it no longer uses back through a second ring, so the
// game thread frees it.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/Platform_Audio.h"
#include "platform/Platform_Clock.h"
#include "platform/common/Audio_Effects.h"

namespace qr {

namespace {

constexpr int32_t kBlock = 256;          // frames mixed with one set of gains
constexpr size_t kMaxPlays = 32;         // overlapping plays of one voice; the oldest gives way
constexpr float kSpeedOfSound = 343.3f;  // game units per second, as metres
// How long a chain rings on after its voice's last play: the longest echo
// feedback or reverb tail a person still hears.
constexpr int64_t kTailFrames = int64_t(kAudioRate) * 4;

// Turns hundredths of a decibel into an amplitude factor: 0 gives 1, -600 gives about 0.5, -2000
// gives 0.1, and -10000 gives 0.00001, which is very quiet but not zero.
float CentibelsToGain(float cb) {
    return std::pow(10.0f, cb / 2000.0f);
}

// One lock-free single-producer single-consumer ring.
template <class T, size_t N>
class TSpscRing {
public:
    // Producer side only. Returns false and stores nothing when N items wait. Head and tail count
    // up without being reduced, so their difference is the fill level and a full ring differs from
    // an empty one; this stays right when size_t wraps as long as N is a power of two.
    bool Push(const T& v) {
        const size_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tail.load(std::memory_order_acquire) == N) return false;
        m_items[head % N] = v;
        // The release store publishes the item written just before it; the acquire load in Pop
        // pairs with it. Moving the head first would let the consumer read a half-written slot.
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }
    // Consumer side only. The item is copied out before the tail moves, because from then on the
    // producer may overwrite the slot.
    bool Pop(T& v) {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire)) return false;
        v = m_items[tail % N];
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> m_items{};
    std::atomic<size_t> m_head{0};
    std::atomic<size_t> m_tail{0};
};

// One slot per effect kind, indexed by EAudioEffect; a null slot is skipped. The array order is
// also the order of processing.
struct CChain {
    std::unique_ptr<CAudioEffect> fx[AUDIO_FX_COUNT];
};

struct RPlay {
    double pos = 0;  // frames into the clip
    bool loop = false;
};

// One voice. Fields below `audio thread` are touched only there once adopted.
struct CVoice {
    std::shared_ptr<const RAudioClip> clip;
    std::unique_ptr<AudioStream> stream;
    bool spatial = false;
    // Written by the audio thread after each change of the plays or the stream, so IsPlaying can
    // answer without touching `plays`.
    std::atomic<int32_t> activePlays{0};
    std::atomic<int64_t> position{0};
    // game thread
    uint32_t chainBits = 0;
    uint64_t lastControl = 0;  // serial of the last Play or Stop posted
    // What IsPlaying reports while the command numbered `lastControl` still waits in the ring.
    bool lastWasPlay = false;
    // audio thread
    std::unique_ptr<CChain> chain;
    std::vector<RPlay> plays;
    bool streamOn = false, streamLoop = false, paused = false;
    // The present level and the one the ramp heads for, in hundredths of a decibel. `gainCb` moves
    // once per block in MixVoice.
    float gainCb = 0, targetCb = 0;
    int64_t rampLeft = 0;
    int32_t pan = 0;
    RAudio3D space;
    // Mirrors membership of the `active` list. A voice entered twice would be mixed twice, so both
    // must change together.
    bool inList = false;
    int64_t tailLeft = 0;  // frames the chain rings on after the last play
};

enum ECommand : int32_t {
    CMD_ADOPT,
    CMD_FREE,
    CMD_PLAY,
    CMD_STOP,
    CMD_STOP_ALL,
    CMD_VOLUME,
    CMD_PAN,
    CMD_CHAIN,
    CMD_FX_PARAMS,
    CMD_3D,
    CMD_PAUSE,
    CMD_SEEK,
    CMD_MASTER,
    CMD_TEMPO,
};

// One record serves every command; `kind` decides what `a`, `b`, `real` and `ptr` mean. For
// CMD_ADOPT and CMD_CHAIN, `ptr` hands an object over to the audio thread, so such a command must
// be applied exactly once.
struct RCommand {
    ECommand kind = CMD_STOP_ALL;
    int32_t voice = -1;
    int32_t a = 0, b = 0;
    double real = 0;
    void* ptr = nullptr;
    RAudioFxParams params;
    RAudio3D space;
};

// An object on its way back to the game thread for deletion. Unused members stay null, which
// delete ignores.
struct RGarbage {
    CVoice* voice = nullptr;
    CChain* chain = nullptr;
};

}  // namespace

struct RAudioMixerState {
    TSpscRing<RCommand, 2048> commands;
    TSpscRing<RGarbage, 4096> garbage;
    // Count of commands applied, compared with the serials that Post returns. Since the ring keeps
    // order, a serial no greater than this has taken effect.
    std::atomic<uint64_t> processed{0};
    uint64_t posted = 0;
    bool sameThread = false;
    // game thread
    std::vector<CVoice*> gameVoices;
    int32_t gamePrimary = -1;
    // audio thread
    std::vector<CVoice*> voices;
    std::vector<CVoice*> active;
    int32_t primary = -1;
    float masterGain = 1;
    double tempo = 1;
    float limiterGain = 1;
    // Holds one block of interleaved stereo, so no mixing call may ask for more than kBlock
    // frames.
    std::vector<float> scratch = std::vector<float>(size_t(kBlock) * 2);
    std::vector<float> mono = std::vector<float>(size_t(kBlock) * 2);
};

namespace {

void Discard(RAudioMixerState& m, RGarbage g) {
    // The game thread empties the ring on every call; a full ring keeps the
    // object rather than free it here.
    (void)m.garbage.Push(g);
}

// Ends the plays but leaves the voice in the active list. The next block decides whether it drops
// out or, for a clip voice with a chain, rings on.
void StopVoice(RAudioMixerState& m, CVoice* v) {
    v->plays.clear();
    if (v->stream && v->streamOn) v->stream->Stop();
    v->streamOn = false;
    v->activePlays.store(0, std::memory_order_relaxed);
}

void Activate(RAudioMixerState& m, CVoice* v) {
    if (!v->inList) {
        m.active.push_back(v);
        v->inList = true;
    }
}

void PlayVoice(RAudioMixerState& m, int32_t id, CVoice* v, bool loop, bool primary) {
    // A new play also lifts a pause, and restarts the countdown of the chain's tail.
    v->paused = false;
    v->tailLeft = kTailFrames;
    // Only one primary piece sounds at a time. The old one stops first, and then this voice's own
    // overlapping plays, so a primary Play restarts from a single play; a plain Play adds another
    // on top.
    if (primary) {
        if (m.primary >= 0 && size_t(m.primary) < m.voices.size() && m.voices[size_t(m.primary)])
            StopVoice(m, m.voices[size_t(m.primary)]);
        StopVoice(m, v);
        m.primary = id;
    }
    if (v->stream) {
        // A stream takes the current tempo at each start, since CMD_TEMPO may have come before
        // this voice existed.
        v->stream->SetTempo(m.tempo);
        v->stream->Start();
        v->streamOn = true;
        v->streamLoop = loop;
    } else if (v->clip && v->clip->Frames() > 0) {
        // NewVoice reserved room for exactly kMaxPlays, so dropping the front entry first keeps
        // push_back from allocating on the audio thread.
        if (v->plays.size() == kMaxPlays) v->plays.erase(v->plays.begin());
        v->plays.push_back(RPlay{0, loop});
        v->position.store(0, std::memory_order_relaxed);
    }
    v->activePlays.store(int32_t(v->plays.size()) + (v->streamOn ? 1 : 0),
                         std::memory_order_relaxed);
    Activate(m, v);
}

CVoice* VoiceAt(RAudioMixerState& m, int32_t id) {
    return id >= 0 && size_t(id) < m.voices.size() ? m.voices[size_t(id)] : nullptr;
}

// Carries out one command on the audio side's state. Commands without a voice are dealt with
// first; the rest are dropped when the slot is empty.
void Apply(RAudioMixerState& m, RCommand& c) {
    if (c.kind == CMD_ADOPT) {
        if (m.voices.size() <= size_t(c.voice)) m.voices.resize(size_t(c.voice) + 1, nullptr);
        m.voices[size_t(c.voice)] = static_cast<CVoice*>(c.ptr);
        return;
    }
    if (c.kind == CMD_STOP_ALL) {
        for (CVoice* v : m.voices)
            if (v) StopVoice(m, v);
        return;
    }
    if (c.kind == CMD_MASTER) {
        m.masterGain = CentibelsToGain(float(c.a));
        return;
    }
    if (c.kind == CMD_TEMPO) {
        // Kept for streams that start later as well as passed to those that exist. Clip plays do
        // not use the tempo.
        m.tempo = c.real;
        for (CVoice* v : m.voices)
            if (v && v->stream) v->stream->SetTempo(c.real);
        return;
    }
    CVoice* v = VoiceAt(m, c.voice);
    if (!v) return;
    switch (c.kind) {
        case CMD_FREE:
            StopVoice(m, v);
            m.voices[size_t(c.voice)] = nullptr;
            if (m.primary == c.voice) m.primary = -1;
            // Every reference must be gone before Discard, because the game thread may delete the
            // voice as soon as it is in the garbage ring.
            std::erase(m.active, v);
            Discard(m, RGarbage{v, nullptr});
            break;
        case CMD_PLAY:
            PlayVoice(m, c.voice, v, c.a != 0, c.b != 0);
            break;
        case CMD_STOP:
            StopVoice(m, v);
            break;
        case CMD_VOLUME:
            v->targetCb = float(c.a);
            // Milliseconds become frames, widened to 64 bits before the product so long ramps do
            // not overflow. `gainCb` is left alone, so a ramp that interrupts another starts from
            // the level reached so far. A time of 0 jumps to the target.
            v->rampLeft = int64_t(c.b) * kAudioRate / 1000;
            if (v->rampLeft <= 0) v->gainCb = v->targetCb;
            break;
        case CMD_PAN:
            v->pan = c.a;
            break;
        case CMD_CHAIN:
            // Releasing the old chain before the reset keeps its destructor off the audio thread.
            // A null `ptr` leaves the voice without effects.
            if (v->chain) Discard(m, RGarbage{nullptr, v->chain.release()});
            v->chain.reset(static_cast<CChain*>(c.ptr));
            break;
        case CMD_FX_PARAMS:
            if (v->chain && v->chain->fx[c.a]) v->chain->fx[c.a]->Set(c.params);
            break;
        case CMD_3D:
            v->space = c.space;
            break;
        case CMD_PAUSE:
            v->paused = c.a != 0;
            break;
        case CMD_SEEK:
            for (RPlay& p : v->plays) p.pos = c.real;
            break;
        default:
            break;
    }
}

// Sums the voice's plays (or its stream) into `buf`, `frames` stereo frames,
// at `rate` clip frames per output frame. Returns false when nothing plays.
bool Gather(CVoice* v, float* buf, int32_t frames, double rate) {
    std::fill(buf, buf + 2 * frames, 0.0f);
    if (v->stream && v->streamOn) {
        if (!v->stream->Render(buf, frames)) {
            // A stream that has ended either starts again for the next block or is marked as off.
            if (v->streamLoop)
                v->stream->Start();
            else
                v->streamOn = false;
        }
    }
    if (v->plays.empty()) return v->streamOn || !v->stream ? true : false;
    const float* s = v->clip->samples.data();
    const int64_t n = v->clip->Frames();
    for (RPlay& p : v->plays) {
        for (int32_t i = 0; i < frames; ++i) {
            int64_t k = int64_t(p.pos);
            if (k >= n) {
                if (!p.loop) break;
                p.pos -= double(n);
                k = int64_t(p.pos);
            }
            const float f = float(p.pos - double(k));
            // The neighbour for interpolation: a looping play blends its last frame into frame 0,
            // while a one-shot holds its last frame. At pos 10.25 the output is frame 10 plus a
            // quarter of the step to frame 11.
            const int64_t k1 = k + 1 < n ? k + 1 : (p.loop ? 0 : k);
            buf[2 * i] += s[2 * k] + (s[2 * k1] - s[2 * k]) * f;
            buf[2 * i + 1] += s[2 * k + 1] + (s[2 * k1 + 1] - s[2 * k + 1]) * f;
            p.pos += rate;
        }
    }
    std::erase_if(v->plays, [n](const RPlay& p) { return !p.loop && p.pos >= double(n); });
    return true;
}

// Pan law of the voice: hundredths of a decibel taken off the far side.
void PanGains(int32_t pan, float& gl, float& gr) {
    gl = pan > 0 ? CentibelsToGain(-float(pan)) : 1.0f;
    gr = pan < 0 ? CentibelsToGain(float(pan)) : 1.0f;
}

float Dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// 3D placement: inverse-distance attenuation from the minimum distance on,
// held at the maximum; the cone's outside volume; constant-power pan by
// direction; the Doppler rate from the sound's velocity toward the listener.
void SpaceGains(const RAudio3D& s, float& gl, float& gr, double& rate) {
    // The listener sits at the origin, so the sound's position is also its offset. With a minimum
    // distance of 2, a sound 8 away gets a gain of 0.25; a maximum of 6 would hold it at 2/6.
    const float d = std::sqrt(Dot(s.position, s.position));
    const float minD = std::max(s.minDistance, 1e-6f);
    const float far = std::clamp(d, minD, std::max(s.maxDistance, minD));
    float g = minD / far;
    float toListener[3] = {-s.position[0], -s.position[1], -s.position[2]};
    const float ol = std::sqrt(Dot(s.coneOrientation, s.coneOrientation));
    if (d > 0 && ol > 0 && s.outsideAngle < 360.0f) {
        const float c = Dot(toListener, s.coneOrientation) / (d * ol);
        // Twice the angle off the cone axis, against the full cone angles.
        const float angle =
            std::acos(std::clamp(c, -1.0f, 1.0f)) * 360.0f / std::numbers::pi_v<float>;
        const float in = s.insideAngle, out = std::max(s.outsideAngle, in);
        // Facing the listener gives angle 0, sideways 180, directly away 360. Between the cones
        // the volume moves linearly in decibels: with 90 inside and 180 outside, an angle of 135
        // takes half of `outsideVolume`.
        float cb = 0;
        if (angle >= out)
            cb = float(s.outsideVolume);
        else if (angle > in)
            cb = float(s.outsideVolume) * (angle - in) / (out - in);
        g *= CentibelsToGain(cb);
    }
    const float x = d > 0 ? s.position[0] / d : 0.0f;
    // The factor of root two makes a sound straight ahead play at `g` on both sides. One fully to
    // the right gets 0 left and about 1.41 times `g` right.
    gl = g * std::sqrt((1 - x) / 2) * std::numbers::sqrt2_v<float>;
    gr = g * std::sqrt((1 + x) / 2) * std::numbers::sqrt2_v<float>;
    const float away = d > 0 ? Dot(s.velocity, s.position) / d : 0.0f;
    // Receding at 34.33 plays at about 0.91 of normal speed, approaching at 34.33 at about 1.11.
    // The floor of 1 keeps the divisor positive when the sound approaches faster than sound
    // travels.
    rate = kSpeedOfSound / std::max(kSpeedOfSound + away, 1.0f);
}

// Mixes one block of one voice into `out`; false when the voice fell silent.
bool MixVoice(RAudioMixerState& m, CVoice* v, float* out, int32_t frames) {
    float gl, gr;
    double rate = 1;
    if (v->spatial)
        SpaceGains(v->space, gl, gr, rate);
    else
        PanGains(v->pan, gl, gr);
    float* buf = m.scratch.data();
    const bool playing = Gather(v, buf, frames, rate);
    // A spatial voice is folded to mono before its effects, so the direction gains place one point
    // source and are applied after the chain.
    if (v->spatial)
        for (int32_t i = 0; i < frames; ++i)
            buf[2 * i] = buf[2 * i + 1] = (buf[2 * i] + buf[2 * i + 1]) / 2;
    if (v->chain)
        for (auto& fx : v->chain->fx)
            if (fx) fx->Process(buf, frames);
    // The ramp moves linearly in amplitude inside a block, and stops on its frame.
    const float c0 = v->gainCb;
    int32_t step = frames;
    if (v->rampLeft > 0) {
        step = int32_t(std::min<int64_t>(frames, v->rampLeft));
        // The level moves linearly in decibels from block to block. With 512 frames left from 0 to
        // -1000, the first block of 256 ends at -500; the next has step equal to `rampLeft` and
        // lands on the target.
        v->gainCb += (v->targetCb - v->gainCb) * float(step) / float(v->rampLeft);
        v->rampLeft -= step;
    }
    const float g0 = CentibelsToGain(c0), g1 = CentibelsToGain(v->gainCb);
    // `step` is at least 1 here, since blocks are never empty and a ramp is only entered with
    // frames left.
    const float dg = (g1 - g0) / float(step);
    for (int32_t i = 0; i < frames; ++i) {
        const float g = i < step ? g0 + dg * float(i) : g1;
        out[2 * i] += buf[2 * i] * g * gl;
        out[2 * i + 1] += buf[2 * i + 1] * g * gr;
    }
    v->activePlays.store(int32_t(v->plays.size()) + (v->streamOn ? 1 : 0),
                         std::memory_order_relaxed);
    // Position follows the newest play, the last in the list.
    if (!v->plays.empty())
        v->position.store(int64_t(v->plays.back().pos), std::memory_order_relaxed);
    // Effects ring on for a while after the plays end.
    if (!v->plays.empty() || v->streamOn) {
        v->tailLeft = kTailFrames;
        return true;
    }
    // The tail counts down only in blocks that end with no play left. Without a chain there is
    // nothing to ring, so the voice leaves the list at once.
    v->tailLeft -= frames;
    return playing && v->chain && v->tailLeft > 0;
}

// The fast path of the common voice: one clip, no chain, no 3D, a steady gain.
bool MixPlain(CVoice* v, float* out, int32_t frames) {
    float gl, gr;
    PanGains(v->pan, gl, gr);
    const float g = CentibelsToGain(v->gainCb);
    gl *= g;
    gr *= g;
    const float* s = v->clip->samples.data();
    const int64_t n = v->clip->Frames();
    for (RPlay& p : v->plays) {
        int32_t i = 0;
        while (i < frames) {
            // Positions are whole frames here: only spatial voices advance at another rate, and
            // seeks land on whole frames. That is why no interpolation is needed.
            int64_t k = int64_t(p.pos);
            if (k >= n) {
                if (!p.loop) break;
                k = 0;
            }
            // Copies up to the end of the clip, then wraps. A looping clip of 1000 frames at
            // position 900 gives 100 frames, then 156 from the start, and ends at position 156.
            const int32_t run = int32_t(std::min<int64_t>(frames - i, n - k));
            const float* src = s + 2 * k;
            float* dst = out + 2 * i;
            for (int32_t j = 0; j < run; ++j) {
                dst[2 * j] += src[2 * j] * gl;
                dst[2 * j + 1] += src[2 * j + 1] * gr;
            }
            i += run;
            p.pos = double(k + run);
        }
    }
    std::erase_if(v->plays, [n](const RPlay& p) { return !p.loop && p.pos >= double(n); });
    v->activePlays.store(int32_t(v->plays.size()), std::memory_order_relaxed);
    if (!v->plays.empty())
        v->position.store(int64_t(v->plays.back().pos), std::memory_order_relaxed);
    return !v->plays.empty();
}

// Master gain, then a peak limiter that never lets a sample pass 0 dBFS:
// instant attack, release over about 50 ms.
void MasterAndLimit(RAudioMixerState& m, float* out, int32_t frames) {
    constexpr float kRelease = 0.99958f;
    float lg = m.limiterGain;
    for (int32_t i = 0; i < 2 * frames; i += 2) {
        const float l = out[i] * m.masterGain, r = out[i + 1] * m.masterGain;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Each frame the gap to full gain shrinks by the release factor, so 0.5 becomes about
        // 0.50021. The gap falls to roughly 37% in about 2400 frames.
        lg = std::min(1.0f, 1 - (1 - lg) * kRelease);
        // A peak of 2 drops the gain to 0.5 on that very frame. Both channels share the gain, so
        // limiting does not shift the stereo image.
        if (peak * lg > 1.0f) lg = 1.0f / peak;
        out[i] = l * lg;
        out[i + 1] = r * lg;
    }
    m.limiterGain = lg;
}

void MixBlock(RAudioMixerState& m, float* out, int32_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (size_t i = 0; i < m.active.size();) {
        CVoice* v = m.active[i];
        // A paused voice keeps its place in the list, and its positions, ramp and tail stand
        // still.
        if (v->paused) {
            ++i;
            continue;
        }
        const bool plain = !v->stream && !v->chain && !v->spatial && v->rampLeft == 0;
        const bool on = plain ? MixPlain(v, out, frames) : MixVoice(m, v, out, frames);
        if (on) {
            ++i;
            continue;
        }
        v->inList = false;
        // The last voice fills the gap, so `i` stays put to mix that one next. The order of the
        // list carries no meaning.
        m.active[i] = m.active.back();
        m.active.pop_back();
    }
    MasterAndLimit(m, out, frames);
}

}  // namespace

AudioMixer::AudioMixer() : m(std::make_unique<RAudioMixerState>()) {
    // Room up front, so that up to 1024 voices the audio thread's resize and push_back do not
    // allocate.
    m->voices.reserve(1024);
    m->active.reserve(1024);
}

AudioMixer::~AudioMixer() {
    // Nothing renders any more: apply what is queued, then free everything here.
    RCommand c;
    while (m->commands.Pop(c)) Apply(*m, c);
    RGarbage g;
    while (m->garbage.Pop(g)) {
        delete g.voice;
        delete g.chain;
    }
    // Voices never freed by the game are still owned through this table; freed ones had their slot
    // cleared by Apply and went through the garbage ring.
    for (CVoice* v : m->voices) delete v;
}

namespace {

void Collect(RAudioMixerState& m) {
    RGarbage g;
    while (m.garbage.Pop(g)) {
        delete g.voice;
        delete g.chain;
    }
}

// Queues a command and returns its serial, starting from 1. It also frees what the audio thread
// has handed back. With a full ring it waits, which needs Render running on another thread, unless
// `sameThread` lets it apply the queue itself.
uint64_t Post(RAudioMixerState& m, const RCommand& c) {
    Collect(m);
    while (!m.commands.Push(c)) {
        if (m.sameThread) {
            RCommand d;
            while (m.commands.Pop(d)) Apply(m, d);
            // Everything posted so far is now applied; `c` is not counted yet, as it is still to
            // be pushed.
            m.processed.store(m.posted, std::memory_order_release);
        } else {
            SleepMicroseconds(500);
        }
    }
    return ++m.posted;
}

// The game thread's own table, so a call can check an id without reading the one the audio thread
// changes.
CVoice* GameVoice(const RAudioMixerState& m, int32_t id) {
    return id >= 0 && size_t(id) < m.gameVoices.size() ? m.gameVoices[size_t(id)] : nullptr;
}

}  // namespace

int32_t AudioMixer::NewVoice(RAudioData data, bool spatial) {
    auto* v = new CVoice;
    v->clip = std::move(data.clip);
    v->stream = std::move(data.stream);
    v->spatial = spatial;
    v->plays.reserve(kMaxPlays);
    int32_t id = 0;
    while (size_t(id) < m->gameVoices.size() && m->gameVoices[size_t(id)]) ++id;
    // The lowest empty slot is reused. An id freed a moment ago is fine, because the ring delivers
    // its CMD_FREE before this CMD_ADOPT.
    if (size_t(id) == m->gameVoices.size()) m->gameVoices.push_back(nullptr);
    m->gameVoices[size_t(id)] = v;
    RCommand c;
    c.kind = CMD_ADOPT;
    c.voice = id;
    c.ptr = v;
    Post(*m, c);
    return id;
}

void AudioMixer::FreeVoice(int32_t voice) {
    if (!GameVoice(*m, voice)) return;
    // The id is dead for the game thread from here on, but the voice itself is deleted by a later
    // Collect, after the audio thread has let go of it.
    m->gameVoices[size_t(voice)] = nullptr;
    if (m->gamePrimary == voice) m->gamePrimary = -1;
    RCommand c;
    c.kind = CMD_FREE;
    c.voice = voice;
    Post(*m, c);
}

void AudioMixer::Play(int32_t voice, bool loop, bool primary) {
    CVoice* v = GameVoice(*m, voice);
    if (!v) return;
    RCommand c;
    c.kind = CMD_PLAY;
    c.voice = voice;
    c.a = loop;
    c.b = primary;
    v->lastControl = Post(*m, c);
    v->lastWasPlay = true;
    if (!primary) return;
    // The primary piece before this one stops with this command.
    if (CVoice* last = GameVoice(*m, m->gamePrimary); last && last != v) {
        // It shares this Play's serial, so IsPlaying says false for it at once and reads its real
        // count once the command is applied.
        last->lastControl = v->lastControl;
        last->lastWasPlay = false;
    }
    m->gamePrimary = voice;
}

void AudioMixer::Stop(int32_t voice) {
    CVoice* v = GameVoice(*m, voice);
    if (!v) return;
    RCommand c;
    c.kind = CMD_STOP;
    c.voice = voice;
    v->lastControl = Post(*m, c);
    v->lastWasPlay = false;
}

void AudioMixer::StopAll() {
    RCommand c;
    c.kind = CMD_STOP_ALL;
    // One command stops every voice, so all of them wait on the same serial.
    const uint64_t serial = Post(*m, c);
    for (CVoice* v : m->gameVoices) {
        if (!v) continue;
        v->lastControl = serial;
        v->lastWasPlay = false;
    }
}

bool AudioMixer::IsPlaying(int32_t voice) const {
    const CVoice* v = GameVoice(*m, voice);
    if (!v) return false;
    // A Play or Stop the audio thread has not taken yet answers for itself.
    if (v->lastControl > m->processed.load(std::memory_order_acquire)) return v->lastWasPlay;
    // The acquire load above pairs with the release store in Render, so the count read here
    // includes that command's effect. A paused voice keeps its count and still reports as playing.
    return v->activePlays.load(std::memory_order_relaxed) > 0;
}

void AudioMixer::SetPaused(int32_t voice, bool paused) {
    if (!GameVoice(*m, voice)) return;
    RCommand c;
    c.kind = CMD_PAUSE;
    c.voice = voice;
    c.a = paused;
    Post(*m, c);
}

void AudioMixer::Seek(int32_t voice, int64_t frame) {
    CVoice* v = GameVoice(*m, voice);
    if (!v) return;
    RCommand c;
    c.kind = CMD_SEEK;
    c.voice = voice;
    // Moves all plays of the voice to one frame, held within the clip; a voice without a clip gets
    // 0. Seeking to the very end finishes a one-shot play in its next block.
    c.real = double(std::clamp<int64_t>(frame, 0, v->clip ? v->clip->Frames() : 0));
    // Stored here as well, so Position gives the new place before the next Render.
    v->position.store(int64_t(c.real), std::memory_order_relaxed);
    Post(*m, c);
}

int64_t AudioMixer::Position(int32_t voice) const {
    const CVoice* v = GameVoice(*m, voice);
    return v ? v->position.load(std::memory_order_relaxed) : 0;
}

int64_t AudioMixer::Length(int32_t voice) const {
    const CVoice* v = GameVoice(*m, voice);
    return v && v->clip ? v->clip->Frames() : 0;
}

void AudioMixer::SetVolume(int32_t voice, int32_t centibels, int32_t ms) {
    if (!GameVoice(*m, voice)) return;
    RCommand c;
    c.kind = CMD_VOLUME;
    c.voice = voice;
    // A voice can only be turned down, never above the level of its clip.
    c.a = std::clamp(centibels, -10000, 0);
    c.b = std::max(ms, 0);
    Post(*m, c);
}

void AudioMixer::SetPan(int32_t voice, int32_t pan) {
    if (!GameVoice(*m, voice)) return;
    RCommand c;
    c.kind = CMD_PAN;
    c.voice = voice;
    c.a = std::clamp(pan, -10000, 10000);
    Post(*m, c);
}

void AudioMixer::SetEffects(int32_t voice, uint32_t bits) {
    CVoice* v = GameVoice(*m, voice);
    if (!v) return;
    bits &= (1u << AUDIO_FX_COUNT) - 1;
    v->chainBits = bits;
    CChain* chain = nullptr;
    if (bits) {
        // Built here because making effects allocates. Each call makes new effects, so settings
        // posted earlier do not carry over, even for a kind that stays. Bits 0b101 fill slots 0
        // and 2.
        chain = new CChain;
        for (int i = 0; i < AUDIO_FX_COUNT; ++i)
            if (bits & (1u << i)) chain->fx[i] = MakeAudioEffect(EAudioEffect(i));
    }
    RCommand c;
    c.kind = CMD_CHAIN;
    c.voice = voice;
    c.ptr = chain;
    Post(*m, c);
}

bool AudioMixer::SetEffectParams(int32_t voice, EAudioEffect fx, const RAudioFxParams& p) {
    CVoice* v = GameVoice(*m, voice);
    // Checks `chainBits` rather than the chain, which belongs to the audio thread. Validation must
    // happen here, as Set expects an accepted record. True means the change was posted, not yet
    // applied.
    if (!v || fx < 0 || fx >= AUDIO_FX_COUNT || !(v->chainBits & (1u << fx)) ||
        !AudioFxValid(fx, p))
        return false;
    RCommand c;
    c.kind = CMD_FX_PARAMS;
    c.voice = voice;
    c.a = fx;
    c.params = p;
    Post(*m, c);
    return true;
}

void AudioMixer::Set3D(int32_t voice, const RAudio3D& params) {
    if (!GameVoice(*m, voice)) return;
    RCommand c;
    c.kind = CMD_3D;
    c.voice = voice;
    c.space = params;
    Post(*m, c);
}

void AudioMixer::SetMasterVolume(int32_t centibels) {
    RCommand c;
    c.kind = CMD_MASTER;
    // Unlike a voice, the master may amplify: 1000 is a factor of about 3.16, and the limiter then
    // holds the peaks.
    c.a = std::clamp(centibels, -10000, 1000);
    Post(*m, c);
}

void AudioMixer::SetTempo(double factor) {
    RCommand c;
    c.kind = CMD_TEMPO;
    c.real = std::clamp(factor, 0.01, 100.0);
    Post(*m, c);
}

void AudioMixer::SetSameThread(bool same) {
    // Post reads this flag without synchronisation, so set it from the thread that makes the other
    // calls.
    m->sameThread = same;
}

void AudioMixer::Render(float* out, int32_t frames) {
    RCommand c;
    uint64_t taken = m->processed.load(std::memory_order_relaxed);
    while (m->commands.Pop(c)) {
        Apply(*m, c);
        ++taken;
    }
    // Published only after the commands were applied; IsPlaying relies on that order.
    m->processed.store(taken, std::memory_order_release);
    // Commands take effect only at the start of a call, not between blocks. 600 frames are mixed
    // as 256, 256 and 88.
    for (int32_t done = 0; done < frames; done += kBlock)
        MixBlock(*m, out + 2 * done, std::min(kBlock, frames - done));
}

}  // namespace qr
