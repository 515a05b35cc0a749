// The multimedia command interface: the command strings games send to play
// files through named devices, on the same mixer as every sound. The audio CD
// device answers as a machine without a drive: every reply is empty.
#include <cctype>
#include <map>
#include <vector>

#include "platform/Platform_Files.h"
#include "sound/Sound_Main.h"

namespace qr {

namespace {

// The voice belongs to this entry and is given back to the mixer by Close. Control sets paused
// with pause and clears it with play, stop and resume; a seek leaves it as it was.
struct RMciDevice {
    int32_t voice = -1;
    bool paused = false;
};

// Keys are lower-cased aliases, so every lookup must lower its name first.
std::map<std::string, RMciDevice>& Devices() {
    static std::map<std::string, RMciDevice> devices;
    return devices;
}

// The cast to uint8_t matters: std::tolower is undefined for the negative values a signed char
// gives for bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Words split at spaces; a word in double quotes may hold spaces.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(uint8_t(text[i]))) ++i;
        if (i >= text.size()) break;
        std::string w;
        if (text[i] == '"') {
            // A quote that is not closed takes the rest of the text. For example, open "my
            // song.wav" alias m splits into four words: open, my song.wav, alias and m.
            const size_t end = text.find('"', i + 1);
            w = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            while (i < text.size() && !std::isspace(uint8_t(text[i]))) w += text[i++];
        }
        words.push_back(w);
    }
    return words;
}

// The word after `key` (compared without case), or "".
std::string After(const std::vector<std::string>& w, const char* key) {
    // The loop stops one word early, so a key standing last has no value and gives "".
    for (size_t i = 0; i + 1 < w.size(); ++i)
        if (Lower(w[i]) == key) return w[i + 1];
    return "";
}

bool Has(const std::vector<std::string>& w, const char* key) {
    for (const std::string& s : w)
        if (Lower(s) == key) return true;
    return false;
}

// Characters other than digits are skipped, so a text without digits gives 0. Digits are no longer
// taken once v reaches 2^40, which holds it below about 1.1e13 and leaves room for the
// multiplication by the rate.
int64_t MsToFrames(const std::string& ms) {
    int64_t v = 0;
    for (char c : ms)
        if (std::isdigit(uint8_t(c)) && v < int64_t(1) << 40) v = v * 10 + (c - '0');
    return v * kAudioRate / 1000;
}

std::string FramesToMs(int64_t frames) {
    return std::to_string(frames * 1000 / kAudioRate);
}

std::string Open(const std::vector<std::string>& w) {
    const std::string file = w[1];
    // Without an alias the lower-cased file name becomes the device's name: after "open Song.wav",
    // "play song.wav" finds it. The file itself is read under the name as it was written.
    const std::string alias = Lower(After(w, "alias").empty() ? file : After(w, "alias"));
    if (Devices().count(alias)) return "";
    std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(file);
    if (!bytes) return "";
    const size_t dot = file.find_last_of('.');
    RAudioData data = DecodeAudio(*bytes, dot == std::string::npos ? "" : file.substr(dot));
    if (!data.Ok()) return "";
    // The entry is made only once the file has decoded, so a failed open leaves no device behind.
    Devices()[alias].voice = TheAudio().Mixer().NewVoice(std::move(data), false);
    return "";
}

std::string Status(AudioMixer& mixer, RMciDevice& d, const std::vector<std::string>& w) {
    const std::string what = w.size() > 2 ? Lower(w[2]) : "";
    // The paused flag is asked before the mixer, so a paused device never reports "playing" or
    // "stopped".
    if (what == "mode")
        return d.paused ? "paused" : mixer.IsPlaying(d.voice) ? "playing" : "stopped";
    if (what == "length") return FramesToMs(mixer.Length(d.voice));
    if (what == "position") return FramesToMs(mixer.Position(d.voice));
    return "";
}

std::string Control(const std::string& verb, RMciDevice& d, const std::vector<std::string>& w) {
    AudioMixer& mixer = TheAudio().Mixer();
    if (verb == "play") {
        // A plain play on a paused device goes on with the held voice. With "from", or when not
        // paused, the voice is restarted; "play m from 1500" then seeks to the frame at 1.5
        // seconds.
        if (d.paused && After(w, "from").empty()) {
            mixer.SetPaused(d.voice, false);
        } else {
            mixer.Stop(d.voice);
            mixer.Play(d.voice, Has(w, "repeat"), false);
            if (!After(w, "from").empty()) mixer.Seek(d.voice, MsToFrames(After(w, "from")));
        }
        d.paused = false;
    } else if (verb == "stop") {
        mixer.Stop(d.voice);
        d.paused = false;
    } else if (verb == "pause" && mixer.IsPlaying(d.voice)) {
        mixer.SetPaused(d.voice, true);
        // Set only if the voice was playing. Otherwise a stopped device would report "paused", and
        // the next play would merely lift the pause instead of starting it.
        d.paused = true;
    } else if (verb == "resume" && d.paused) {
        mixer.SetPaused(d.voice, false);
        d.paused = false;
    } else if (verb == "seek") {
        const std::string to = Lower(After(w, "to"));
        // "start" needs no case of its own: it holds no digits, so MsToFrames gives 0.
        mixer.Seek(d.voice, to == "end" ? mixer.Length(d.voice) : MsToFrames(to));
    } else if (verb == "status") {
        return Status(mixer, d, w);
    }
    return "";
}

void Close(const std::string& alias) {
    auto it = Devices().find(alias);
    if (it == Devices().end()) return;
    TheAudio().Mixer().FreeVoice(it->second.voice);
    // MciCloseAll passes a reference to the key inside this very entry, so alias must not be read
    // after the erase.
    Devices().erase(it);
}

}  // namespace

std::string MciCommand(const std::string& command) {
    const std::vector<std::string> w = Words(command);
    if (w.size() < 2) return "";
    // The target is lowered to match the keys of Devices, while Open gets the untouched words to
    // keep the case of the file name.
    const std::string verb = Lower(w[0]), target = Lower(w[1]);
    if (target == "cdaudio") return "";
    if (verb == "open") return Open(w);
    if (verb == "close") {
        if (target == "all")
            MciCloseAll();
        else
            Close(target);
        return "";
    }
    auto it = Devices().find(target);
    return it == Devices().end() ? "" : Control(verb, it->second, w);
}

// Each pass closes the first entry, and Close erases it, so the loop ends with an empty map.
void MciCloseAll() {
    while (!Devices().empty()) Close(Devices().begin()->first);
}

}  // namespace qr
