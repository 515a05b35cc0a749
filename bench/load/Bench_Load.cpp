// Loading a game whose data holds about 100 MB of compressed blocks, against
// zlib alone inflating the same blocks. Run by run.sh, one mode per process so
// that each peak memory figure is its own:
//   bench_load make FILE      writes the game file
//   bench_load load FILE      loads it with the runner's loader
//   bench_load inflate FILE   inflates the same blocks with zlib alone
// Each of load and inflate prints "seconds peak_kb retained_kb".
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "data/Game_Data.h"

using namespace qr;

namespace {

constexpr size_t kBlockCount = 50;
constexpr size_t kBlockBytes = 4 << 20;  // inflated size of each included file

// Data that deflates to roughly half: runs of noise mixed with repeats.
std::vector<uint8_t> Payload(uint32_t seed) {
    std::vector<uint8_t> out(kBlockBytes);
    for (size_t i = 0; i < out.size(); ++i) {
        seed = seed * 134775813u + 1u;
        out[i] = (i / 64) % 2 ? uint8_t(seed >> 24) : uint8_t(i & 0x0F);
    }
    return out;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class QuietHost : public ILoadHost {
public:
    void SetLoadProgress(int, std::string_view) override {}
    void ShowLoadForm(bool) override {}
    bool LoadGraphicsLibrary(std::string_view, const CStream&) override { return true; }
    void ShowMessage(std::string_view text) override {
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    }
};

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

int Make(const char* path) {
    RGameData g;
    g.roomOrder = {0};
    g.library = {'s', 't', 'u', 'b'};
    for (size_t i = 0; i < kBlockCount; ++i) {
        auto f = std::make_unique<CDataFile>();
        f->FileName = "f" + std::to_string(i);
        f->Stored = f->HasData = true;
        f->Data = Payload(uint32_t(i));
        g.includedFiles.push_back(std::move(f));
    }
    CStream out;
    WriteGameData(out, g, 1);
    std::vector<uint8_t> file(kFirstMagicOffset, 0);
    file.insert(file.end(), out.Bytes().begin(), out.Bytes().end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    std::printf("%zu bytes\n", file.size());
    return 0;
}

int Load(const char* path) {
    auto t0 = std::chrono::steady_clock::now();
    CStream file(ReadFile(path));
    RGameData g;
    QuietHost host;
    if (!LoadGameData(file, g, host)) return 1;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    size_t retained = 0;
    for (const auto& f : g.includedFiles) retained += f->Data.size();
    std::printf("%.4f %ld %zu\n", s, PeakKb(), retained / 1024);
    return 0;
}

// zlib alone: the same compressed blocks, found by walking the file as the
// loader does, inflated into buffers of the known size.
int InflateOnly(const char* path) {
    CStream file(ReadFile(path));
    RGameData g;
    QuietHost host;
    if (!LoadGameData(file, g, host)) return 1;  // to find the blocks: not timed
    std::vector<std::vector<uint8_t>> blocks;
    for (const auto& f : g.includedFiles) {
        CStream entry;
        f->Write(entry);
        blocks.push_back(Deflate(entry.Data(), entry.Size()));
    }
    g = RGameData{};
    std::vector<uint8_t> out(kBlockBytes + 1024);
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& b : blocks) {
        uLongf n = uLongf(out.size());
        if (uncompress(out.data(), &n, b.data(), uLong(b.size())) != Z_OK) return 1;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    size_t compressed = 0;
    for (const auto& b : blocks) compressed += b.size();
    std::printf("%.4f %ld %zu\n", s, PeakKb(), compressed / 1024);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_load make|load|inflate FILE\n");
        return 2;
    }
    if (!std::strcmp(argv[1], "make")) return Make(argv[2]);
    if (!std::strcmp(argv[1], "load")) return Load(argv[2]);
    if (!std::strcmp(argv[1], "inflate")) return InflateOnly(argv[2]);
    return 2;
}
