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
#include "platform/posix/Posix_Symbol.h"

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

// The library is opened with dlopen the first time a MIDI sound is decoded
// (the header gives only the types): it pulls in a score of libraries of its
// own, which a game without MIDI should not wait for at start-up.
struct RFluid {
    decltype(&new_fluid_settings) newFluidSettings;
    decltype(&delete_fluid_settings) deleteFluidSettings;
    decltype(&fluid_settings_setnum) fluidSettingsSetnum;
    decltype(&fluid_settings_setstr) fluidSettingsSetstr;
    decltype(&fluid_settings_setint) fluidSettingsSetint;
    decltype(&new_fluid_synth) newFluidSynth;
    decltype(&delete_fluid_synth) deleteFluidSynth;
    decltype(&fluid_synth_sfload) fluidSynthSfload;
    decltype(&fluid_synth_get_sfont_by_id) fluidSynthGetSfontById;
    decltype(&fluid_synth_add_sfont) fluidSynthAddSfont;
    decltype(&fluid_synth_remove_sfont) fluidSynthRemoveSfont;
    decltype(&fluid_synth_all_sounds_off) fluidSynthAllSoundsOff;
    decltype(&fluid_synth_write_float) fluidSynthWriteFloat;
    decltype(&new_fluid_player) newFluidPlayer;
    decltype(&delete_fluid_player) deleteFluidPlayer;
    decltype(&fluid_player_add_mem) fluidPlayerAddMem;
    decltype(&fluid_player_play) fluidPlayerPlay;
    decltype(&fluid_player_stop) fluidPlayerStop;
    decltype(&fluid_player_get_status) fluidPlayerGetStatus;
    decltype(&fluid_player_set_tempo) fluidPlayerSetTempo;
    decltype(&fluid_set_log_function) fluidSetLogFunction;
};

bool Bind(void* l, RFluid& f) {
    return FindSymbol(l, "new_fluid_settings", f.newFluidSettings) &&
           FindSymbol(l, "delete_fluid_settings", f.deleteFluidSettings) &&
           FindSymbol(l, "fluid_settings_setnum", f.fluidSettingsSetnum) &&
           FindSymbol(l, "fluid_settings_setstr", f.fluidSettingsSetstr) &&
           FindSymbol(l, "fluid_settings_setint", f.fluidSettingsSetint) &&
           FindSymbol(l, "new_fluid_synth", f.newFluidSynth) &&
           FindSymbol(l, "delete_fluid_synth", f.deleteFluidSynth) &&
           FindSymbol(l, "fluid_synth_sfload", f.fluidSynthSfload) &&
           FindSymbol(l, "fluid_synth_get_sfont_by_id", f.fluidSynthGetSfontById) &&
           FindSymbol(l, "fluid_synth_add_sfont", f.fluidSynthAddSfont) &&
           FindSymbol(l, "fluid_synth_remove_sfont", f.fluidSynthRemoveSfont) &&
           FindSymbol(l, "fluid_synth_all_sounds_off", f.fluidSynthAllSoundsOff) &&
           FindSymbol(l, "fluid_synth_write_float", f.fluidSynthWriteFloat) &&
           FindSymbol(l, "new_fluid_player", f.newFluidPlayer) &&
           FindSymbol(l, "delete_fluid_player", f.deleteFluidPlayer) &&
           FindSymbol(l, "fluid_player_add_mem", f.fluidPlayerAddMem) &&
           FindSymbol(l, "fluid_player_play", f.fluidPlayerPlay) &&
           FindSymbol(l, "fluid_player_stop", f.fluidPlayerStop) &&
           FindSymbol(l, "fluid_player_get_status", f.fluidPlayerGetStatus) &&
           FindSymbol(l, "fluid_player_set_tempo", f.fluidPlayerSetTempo) &&
           FindSymbol(l, "fluid_set_log_function", f.fluidSetLogFunction);
}

// The opened library; null when it is missing or lacks a call (decided once).
const RFluid* TheFluid() {
    static const RFluid* fluid = []() -> const RFluid* {
        void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
        static RFluid f{};
        return library && Bind(library, f) ? &f : nullptr;
    }();
    return fluid;
}

// Only reached once TheFluid() gave a library.
const RFluid& Fl() {
    return *TheFluid();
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
        fluid_settings_t* settings = Fl().newFluidSettings();
        if (!settings) return nullptr;
        Fl().fluidSettingsSetnum(settings, "synth.sample-rate", kAudioRate);
        fluid_synth_t* holder = Fl().newFluidSynth(settings);
        const int id = holder ? Fl().fluidSynthSfload(holder, path.c_str(), 0) : FLUID_FAILED;
        return id == FLUID_FAILED ? nullptr : Fl().fluidSynthGetSfontById(holder, id);
    }();
    return font;
}

class FluidStream final : public AudioStream {
public:
    ~FluidStream() override {
        if (m_player) Fl().deleteFluidPlayer(m_player);
        if (m_synth && m_font) Fl().fluidSynthRemoveSfont(m_synth, m_font);  // it is shared
        if (m_synth) Fl().deleteFluidSynth(m_synth);
        if (m_settings) Fl().deleteFluidSettings(m_settings);
    }
    bool Open(std::span<const uint8_t> bytes, const std::string& font) {
        m_data.assign(bytes.begin(), bytes.end());
        m_settings = Fl().newFluidSettings();
        if (!m_settings) return false;
        Fl().fluidSettingsSetnum(m_settings, "synth.sample-rate", kAudioRate);
        Fl().fluidSettingsSetstr(m_settings, "player.timing-source", "sample");
        Fl().fluidSettingsSetint(m_settings, "synth.threadsafe-api", 0);
        Fl().fluidSettingsSetint(m_settings, "synth.cpu-cores", 1);
        m_synth = Fl().newFluidSynth(m_settings);
        m_font = SharedFont(font);
        if (!m_synth || !m_font || Fl().fluidSynthAddSfont(m_synth, m_font) == FLUID_FAILED) {
            m_font = nullptr;
            return false;
        }
        return MakePlayer();
    }
    void Start() override {
        Stop();
        MakePlayer();
        if (m_player) Fl().fluidPlayerPlay(m_player);
    }
    void Stop() override {
        if (m_player) Fl().fluidPlayerStop(m_player);
        Fl().fluidSynthAllSoundsOff(m_synth, -1);
    }
    bool Render(float* out, int32_t frames) override {
        Fl().fluidSynthWriteFloat(m_synth, frames, out, 0, 2, out, 1, 2);
        return m_player && Fl().fluidPlayerGetStatus(m_player) == FLUID_PLAYER_PLAYING;
    }
    void SetTempo(double factor) override {
        m_tempo = factor;
        if (m_player) Fl().fluidPlayerSetTempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, factor);
    }

private:
    bool MakePlayer() {
        if (m_player) Fl().deleteFluidPlayer(m_player);
        m_player = Fl().newFluidPlayer(m_synth);
        if (!m_player || Fl().fluidPlayerAddMem(m_player, m_data.data(), m_data.size()) != FLUID_OK)
            return false;
        Fl().fluidPlayerSetTempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, m_tempo);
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
    static const std::string font = []() -> std::string {
        if (!TheFluid()) return "";
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            Fl().fluidSetLogFunction(level, QuietLog, nullptr);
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
