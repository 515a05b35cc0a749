// MIDI through FluidSynth: each MIDI sound is a synthesiser with a General MIDI
// soundfont and a player driven by the samples it renders (no timer thread).
// The file's structure is checked here first, so that the library never sees
// a header or chunk that claims more than the bytes hold.
#include <fluidsynth.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/common/Audio_Devices.h"

namespace qr {

namespace {

constexpr uint32_t kMaxTracks = 256;

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A standard MIDI file whose header and track chunks all lie inside the bytes.
bool WellFramed(std::span<const uint8_t> b) {
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0 || Be32(b.data() + 4) < 6)
        return false;
    const uint32_t format = uint32_t(b[8]) << 8 | b[9];
    const uint32_t tracks = uint32_t(b[10]) << 8 | b[11];
    const uint32_t division = uint32_t(b[12]) << 8 | b[13];
    if (format > 2 || tracks == 0 || tracks > kMaxTracks || division == 0) return false;
    size_t pos = 8 + size_t(Be32(b.data() + 4));
    uint32_t found = 0;
    while (found < tracks && pos + 8 <= b.size()) {
        const size_t len = Be32(b.data() + pos + 4);
        if (len > b.size() - pos - 8) return false;
        if (std::memcmp(b.data() + pos, "MTrk", 4) == 0) ++found;
        pos += 8 + len;
    }
    return found == tracks;
}

std::string SoundFontPath() {
    if (const char* env = std::getenv("QR_SOUNDFONT"); env && *env) return env;
    // The small font first: it loads in a blink and sounds well enough.
    for (const char* p :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return "";
}

void QuietLog(int, const char*, void*) {}

// The soundfont, loaded once into a synthesiser of its own that holds it for
// the whole run; every MIDI sound's synthesiser plays from it. Null when it
// does not load. Called with the opening lock held.
fluid_sfont_t* SharedFont(const std::string& path) {
    static fluid_sfont_t* font = [&]() -> fluid_sfont_t* {
        fluid_settings_t* settings = new_fluid_settings();
        if (!settings) return nullptr;
        fluid_settings_setnum(settings, "synth.sample-rate", kAudioRate);
        fluid_synth_t* holder = new_fluid_synth(settings);
        const int id = holder ? fluid_synth_sfload(holder, path.c_str(), 0) : FLUID_FAILED;
        return id == FLUID_FAILED ? nullptr : fluid_synth_get_sfont_by_id(holder, id);
    }();
    return font;
}

class FluidStream final : public AudioStream {
public:
    ~FluidStream() override {
        if (m_player) delete_fluid_player(m_player);
        if (m_synth && m_font) fluid_synth_remove_sfont(m_synth, m_font);  // it is shared
        if (m_synth) delete_fluid_synth(m_synth);
        if (m_settings) delete_fluid_settings(m_settings);
    }
    bool Open(std::span<const uint8_t> bytes, const std::string& font) {
        m_data.assign(bytes.begin(), bytes.end());
        m_settings = new_fluid_settings();
        if (!m_settings) return false;
        fluid_settings_setnum(m_settings, "synth.sample-rate", kAudioRate);
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
        m_synth = new_fluid_synth(m_settings);
        m_font = SharedFont(font);
        if (!m_synth || !m_font || fluid_synth_add_sfont(m_synth, m_font) == FLUID_FAILED) {
            m_font = nullptr;
            return false;
        }
        return MakePlayer();
    }
    void Start() override {
        Stop();
        MakePlayer();
        if (m_player) fluid_player_play(m_player);
    }
    void Stop() override {
        if (m_player) fluid_player_stop(m_player);
        fluid_synth_all_sounds_off(m_synth, -1);
    }
    bool Render(float* out, int32_t frames) override {
        fluid_synth_write_float(m_synth, frames, out, 0, 2, out, 1, 2);
        return m_player && fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
    }
    void SetTempo(double factor) override {
        m_tempo = factor;
        if (m_player) fluid_player_set_tempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, factor);
    }

private:
    bool MakePlayer() {
        if (m_player) delete_fluid_player(m_player);
        m_player = new_fluid_player(m_synth);
        if (!m_player || fluid_player_add_mem(m_player, m_data.data(), m_data.size()) != FLUID_OK)
            return false;
        fluid_player_set_tempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, m_tempo);
        return true;
    }

    std::vector<uint8_t> m_data;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
    fluid_sfont_t* m_font = nullptr;
    double m_tempo = 1;
};

}  // namespace

RAudioData DecodeMidi(std::span<const uint8_t> bytes) {
    static const std::string font = [] {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, QuietLog, nullptr);
        return SoundFontPath();
    }();
    RAudioData d;
    if (font.empty() || !WellFramed(bytes)) return d;
    // The library's first-use set-up is not safe from two threads at once, and
    // preloaded sounds decode on several.
    static std::mutex opening;
    const std::lock_guard<std::mutex> lock(opening);
    auto stream = std::make_unique<FluidStream>();
    if (stream->Open(bytes, font)) d.stream = std::move(stream);
    return d;
}

}  // namespace qr
