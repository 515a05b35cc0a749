// The sound engine on the null device writing a WAV file, read back and
// measured: volume, master gain and pan as the game sets them, the kinds'
// overlap and replacement rules, the multimedia track, damaged sounds, the
// tempo clamp and the multimedia command strings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/Game_Data.h"
#include "data/Sound_Class.h"
#include "platform/Audio_Test_Wav.h"
#include "sound/Sound_Main.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

// A test adds sounds to the global game, gets a slot for each with SoundSlot, and lets time pass
// with SoundAdvance, which mixes that many seconds into the file. Output then ends the engine and
// returns the samples, so it has to be the last step that touches sound.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("qr_sound_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        Restart();
    }
    void TearDown() override {
        SoundEnd();
        StopAudio();
        Game().sounds.Clear();
        // The folder goes last, once StopAudio has closed the file inside it.
        fs::remove_all(m_dir);
    }
    // A fresh engine on a null device that writes `out.wav`.
    void Restart() {
        // Both ends are called first so that Restart works whether or not an engine is running.
        SoundEnd();
        StopAudio();
        std::string error;
        ASSERT_TRUE(StartAudio(AudioOptions{true, (m_dir / "out.wav").string()}, error));
        SoundInit();
    }
    // A sound of the game holding `bytes`.
    CSound& AddSound(std::vector<uint8_t> bytes, int32_t kind, const char* type = ".wav") {
        auto s = std::make_unique<CSound>();
        s->kind = kind;
        s->fileType = type;
        s->data = std::move(bytes);
        // The two lists must grow together, because a sound and its name share an index. The items
        // are held by pointer, so the returned reference stays good when later sounds make the
        // list grow.
        Game().sounds.items.push_back(std::move(s));
        Game().sounds.names.push_back("snd");
        return *Game().sounds.items.back();
    }
    // Closes the device and reads back what it mixed (left, right, ...).
    std::vector<float> Output() {
        SoundEnd();
        StopAudio();
        std::ifstream in(m_dir / "out.wav", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // After a 44-byte header come 4-byte floats, left and right in turn, so frame f is at 2 *
        // f and 2 * f + 1. A file with no samples gives an empty list, which is why the tests
        // check the size before indexing.
        std::vector<float> s(bytes.size() > 44 ? (bytes.size() - 44) / 4 : 0);
        if (!s.empty()) std::memcpy(s.data(), bytes.data() + 44, s.size() * 4);
        return s;
    }
    fs::path m_dir;
};

double Db(double v) {
    return 20 * std::log10(v);
}

// At 48000 frames a second each advance of 0.01 s mixes 480 frames. Frames 100, 600 and 1100
// therefore fall into the first, second and third setting, well away from the changes.
TEST_F(SoundFixture, VolumeMasterAndPanAsTheGameSetsThem) {
    CSound& s = AddSound(ConstantWav(48000, 16384), SOUND_NORMAL);  // 0.5
    s.volume = 0;
    s.pan = 0.5;
    const int32_t slot = SoundSlot(s);
    ASSERT_GE(slot, 0);
    SlotPlay(slot, true);
    SoundAdvance(0.01);
    SetMasterVolume(1);  // +10 dB
    SoundAdvance(0.01);
    SetMasterVolume(10.0 / 11);   // 0 dB
    SlotVolume(slot, 0, -1e300);  // converts as every real does, without overflow
    SlotVolume(slot, 0, 1);
    // The refused value leaves the volume at 1, which the 0 dB measured at frame 1100 confirms.
    SlotVolume(slot, 0, 1.5);  // out of range: refused
    SlotPan(slot, -1.2);
    SoundAdvance(0.01);
    const std::vector<float> out = Output();
    ASSERT_GE(out.size(), 2u * 1440);
    // The input is a constant 0.5, so dividing by it leaves the gain alone. The right channel
    // shows the volume without the pan, since this pan lowers only the left.
    EXPECT_NEAR(Db(double(out[2 * 100 + 1]) / 0.5), -96.0, 0.01);  // volume 0: -96 dB, not silence
    EXPECT_NEAR(Db(double(out[2 * 100]) / 0.5), -96.0 - 50,
                0.01);  // pan 0.5 takes 50 dB off the left
    EXPECT_NEAR(Db(double(out[2 * 600 + 1]) / 0.5), -86.0, 0.01);  // global volume 1: +10 dB
    EXPECT_NEAR(Db(double(out[2 * 1100 + 1]) / 0.5), 0.0, 0.01);
    EXPECT_NEAR(Db(double(out[2 * 1100]) / 0.5), -50.0, 0.01);  // the pan of 0.5 stays
}

TEST_F(SoundFixture, NormalSoundsOverlapBackgroundMusicReplaces) {
    CSound& normal = AddSound(ConstantWav(48000, 8192), SOUND_NORMAL);  // 0.25
    CSound& musicA = AddSound(ConstantWav(48000, 4096), SOUND_BACKGROUND);
    CSound& musicB = AddSound(ConstantWav(48000, 2048), SOUND_BACKGROUND);
    SlotPlay(SoundSlot(normal), false);
    // A second play of a normal sound adds another voice: 0.25 + 0.25 gives the 0.5 in the sums
    // below.
    SlotPlay(SoundSlot(normal), false);
    SlotPlay(SoundSlot(musicA), true);
    SoundAdvance(0.01);
    EXPECT_TRUE(SlotIsPlaying(musicA.soundHandle));
    SlotPlay(SoundSlot(musicB), true);
    EXPECT_TRUE(SlotIsPlaying(musicB.soundHandle));
    // The replaced music is checked only after this advance, once the mixer has run with the new
    // track.
    SoundAdvance(0.01);
    EXPECT_FALSE(SlotIsPlaying(musicA.soundHandle));
    SlotStopAll();
    EXPECT_FALSE(SlotIsPlaying(normal.soundHandle));
    const std::vector<float> out = Output();
    ASSERT_GE(out.size(), 2u * 960);
    EXPECT_NEAR(out[2 * 100], 0.5 + 0.125, 1e-4);   // two normal plays and music A
    // Frame 700 lies in the second advance of 480 frames. The 0.5 still present shows that
    // changing the music left the normal sounds playing.
    EXPECT_NEAR(out[2 * 700], 0.5 + 0.0625, 1e-4);  // music B took A's place
}

TEST_F(SoundFixture, OneMultimediaTrackAtATime) {
    CSound& a = AddSound(ConstantWav(4800, 8192), SOUND_MULTIMEDIA);  // 100 ms
    CSound& b = AddSound(ConstantWav(4800, 4096), SOUND_MULTIMEDIA);
    SlotPlay(SoundSlot(a), true);
    SlotStop(SoundSlot(b));  // not the player's track: a plays on
    // 0.25 s is 12000 frames and the sound has 4800, so it restarts at 4800 and 9600, and frame
    // 11000 is in its third pass.
    SoundAdvance(0.25);
    EXPECT_TRUE(SlotIsPlaying(a.soundHandle));  // looping restarts it at its length
    SlotPlay(b.soundHandle, false);
    EXPECT_FALSE(SlotIsPlaying(a.soundHandle));
    EXPECT_TRUE(SlotIsPlaying(b.soundHandle));
    // Volume, pan and effects do not reach the player.
    SlotVolume(b.soundHandle, 0, 0);
    SlotEffects(b.soundHandle, 1);
    EXPECT_FALSE(SlotEffectParams(b.soundHandle, AUDIO_FX_CHORUS, nullptr, 0));
    SoundAdvance(0.05);
    const std::vector<float> out = Output();
    ASSERT_GE(out.size(), 2u * 14400);
    EXPECT_NEAR(out[2 * 11000], 0.25, 1e-4);  // a, third time round
    // b starts at frame 12000. Its full level of 4096 / 32768 = 0.125 here shows that the volume
    // of 0 set above had no effect.
    EXPECT_NEAR(out[2 * 12500], 0.125, 1e-4);
}

TEST_F(SoundFixture, DamagedAndEmptySoundsStayUnprepared) {
    const std::string text = "not a sound";
    CSound& damaged =
        AddSound(std::vector<uint8_t>(text.begin(), text.end()), SOUND_NORMAL, ".mp3");
    EXPECT_EQ(SoundSlot(damaged), -1);
    EXPECT_EQ(damaged.kind, SOUND_MULTIMEDIA);  // handed to the player, which took nothing either
    EXPECT_FALSE(damaged.data);
    CSound& empty = AddSound({}, SOUND_NORMAL);
    // AddSound stores an empty list of bytes, which still counts as having data; the reset removes
    // the data altogether. In that case there is nothing to hand to the player, so the kind does
    // not change.
    empty.data.reset();
    EXPECT_EQ(SoundSlot(empty), -1);
    EXPECT_EQ(empty.kind, SOUND_NORMAL);
    // A sound that failed to prepare leaves -1 as its slot, so the slot calls have to accept it
    // and do nothing.
    SlotPlay(-1, false);
    EXPECT_FALSE(SlotIsPlaying(-1));
}

TEST_F(SoundFixture, PreloadedSoundsDecodeOnWorkersInOrder) {
    const std::string text = "not a sound";
    // Sounds 2, 5, 8 and 11 are damaged, and 4 is good but not marked for preloading. The lengths
    // grow from 10 ms upwards so that the decoding jobs differ in size, and a result stored with
    // the wrong sound would show.
    for (int i = 0; i < 12; ++i) {
        CSound& s = i % 3 == 2
                        ? AddSound(std::vector<uint8_t>(text.begin(), text.end()), SOUND_NORMAL)
                        : AddSound(ConstantWav(480 * (i + 1), 100), i % 3);
        s.preload = i != 4;
    }
    SoundPreparePreloaded([] {});
    for (int i = 0; i < 12; ++i) {
        const CSound& s = *Game().sounds.Get(i);
        // Only 0, 1, 3, 6, 7, 9 and 10 may have a slot. The damaged ones must also have become
        // multimedia, as they do when SoundSlot prepares them one at a time.
        EXPECT_EQ(s.soundHandle >= 0, i % 3 != 2 && i != 4) << i;
        EXPECT_EQ(s.kind, i % 3 == 2 ? SOUND_MULTIMEDIA : i % 3) << i;
    }
}

TEST_F(SoundFixture, EffectBitsGiveTheirEffects) {
    CSound& s = AddSound(ConstantWav(4800, 8192), SOUND_NORMAL);
    const int32_t slot = SoundSlot(s);
    // With a count of 0 no parameter is passed, so the call only tells whether the effect is in
    // the chain.
    const double none[1] = {};
    struct {
        int32_t bits;
        EAudioEffect fx;
        bool inChain;
    } const cases[] = {
        {3, AUDIO_FX_CHORUS, true},       {3, AUDIO_FX_ECHO, true},
        {3, AUDIO_FX_FLANGER, false},     {64, AUDIO_FX_EQUALIZER, true},
        {16, AUDIO_FX_REVERB, true},      {128, AUDIO_FX_DISTORTION, true},
        {256, AUDIO_FX_ENV_REVERB, true}, {0, AUDIO_FX_CHORUS, false},
    };
    // The bits are a mask that replaces the previous one: 3 gives chorus and echo together but no
    // flanger, and 0 leaves no chorus.
    for (const auto& c : cases) {
        SlotEffects(slot, c.bits);
        EXPECT_EQ(SlotEffectParams(slot, c.fx, none, 0), c.inChain) << c.bits << " " << c.fx;
    }
    SlotEffects(slot, 2);
    const double badEcho[] = {50, 50, 0, 500, 0};  // a left delay below 1 ms is refused
    EXPECT_FALSE(SlotEffectParams(slot, AUDIO_FX_ECHO, badEcho, 5));
}

// A stream that plays silence and reports each tempo it is given through a pointer it does not
// own, so the variable behind it must outlive those calls.
class TempoProbe final : public AudioStream {
public:
    explicit TempoProbe(double* seen) : m_seen(seen) {}
    void Start() override {}
    void Stop() override {}
    bool Render(float* out, int32_t frames) override {
        std::fill(out, out + 2 * frames, 0.0f);
        return true;
    }
    void SetTempo(double factor) override { *m_seen = factor; }

private:
    double* m_seen;
};

TEST_F(SoundFixture, TempoIsClamped) {
    double seen = 0;
    RAudioData d;
    d.stream = std::make_unique<TempoProbe>(&seen);
    // The stream goes straight to the mixer, as no sound of the game is needed to see the tempo.
    TheAudio().Mixer().NewVoice(std::move(d), false);
    const struct {
        double factor, expected;
    } cases[] = {{0, 0.01}, {500, 100}, {1.5, 1.5}, {-3, 0.01}};
    for (const auto& c : cases) {
        SetMasterTempo(c.factor);
        // The tempo is read after a mix, not straight after the setting. Factors are held between
        // 0.01 and 100, so zero and negative ones both become 0.01.
        SoundAdvance(0.01);
        EXPECT_DOUBLE_EQ(seen, c.expected) << c.factor;
    }
}

// The steps share one device and build on each other. Playing from 20 for 10 ms gives position 30,
// the pause keeps it there for 20 ms, and resuming for 100 ms runs past the end at 100, so the
// mode is stopped. With repeat, 250 ms does not end it. Unknown commands, CD commands and a closed
// alias all reply with an empty string.
TEST_F(SoundFixture, MultimediaCommandStrings) {
    const fs::path file = m_dir / "tune.wav";
    {
        const std::vector<uint8_t> wav = ConstantWav(4800, 8192);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    const std::string open = "open \"" + file.string() + "\" type waveaudio alias tune";
    struct {
        std::string command, reply;
        double advance;
    } const steps[] = {
        {open, "", 0},
        {"status tune mode", "stopped", 0},
        {"status tune length", "100", 0},
        {"play tune from 20", "", 0.01},
        {"status tune mode", "playing", 0},
        {"status tune position", "30", 0},
        {"pause tune", "", 0.02},
        {"status tune mode", "paused", 0},
        {"status tune position", "30", 0},
        {"resume tune", "", 0.1},
        {"status tune mode", "stopped", 0},
        {"play TUNE repeat", "", 0.25},
        {"status tune mode", "playing", 0},
        {"stop tune", "", 0},
        {"status tune mode", "stopped", 0},
        {"close tune", "", 0},
        {"status tune mode", "", 0},
        {"status cdaudio media present", "", 0},
        {"open cdaudio", "", 0},
        {"set cdaudio door open", "", 0},
        {"something else entirely", "", 0},
        {"", "", 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(MciCommand(s.command), s.reply) << s.command;
        // Time passes after the reply is checked, so a step's advance is seen by the step that
        // follows.
        SoundAdvance(s.advance);
    }
}

}  // namespace
}  // namespace qr
