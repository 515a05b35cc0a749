/*
 * Converts game text to and from UTF-8, moves whole files, and turns resource names into file
 * names. Both converters cut the text into runs around the five undefined bytes, pass the runs to
 * the shared code-page functions and translate the five themselves. MakeStem and MakeFileName
 * share Sanitize and differ only in keeping dots.
 */
#include "Pack_Text.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "support/Support_Text.h"

namespace qr::pack {

namespace {
bool IsUndefinedByte(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}
}  // namespace

std::string TextFromCodePage(std::string_view bytes) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (!IsUndefinedByte(c)) continue;
        out += CodePageToUtf8(bytes.substr(start, i - start));
        // 0xC2 followed by the byte itself is the UTF-8 form of U+0080 to U+00BF, so 0x81 becomes
        // C2 81.
        out += char(0xC2);
        out += char(c);
        start = i + 1;
    }
    out += CodePageToUtf8(bytes.substr(start));
    return out;
}

std::string CodePageFromText(std::string_view utf8) {
    std::string out;
    size_t start = 0;
    // Looks at pairs, so a lone 0xC2 at the very end stays in the last run.
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i + 1]);
        if (static_cast<unsigned char>(utf8[i]) != 0xC2 || !IsUndefinedByte(c)) continue;
        out += Utf8ToCodePage(utf8.substr(start, i - start));
        out += char(c);
        start = i + 2;
        // Together with the loop's own step this passes both bytes of the pair.
        ++i;
    }
    out += Utf8ToCodePage(utf8.substr(start));
    return out;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(file.string() + ": cannot read the file");
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& file, const void* data, size_t size) {
    // Opening a stream does not create missing folders, so they are made first.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) throw std::runtime_error(file.string() + ": cannot write the file");
}

namespace {
bool IsStemChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

std::string Sanitize(std::string_view name, bool keepDots) {
    std::string out;
    for (char c : name.substr(0, 64)) out += IsStemChar(c) || (keepDots && c == '.') ? c : '_';
    // An empty name becomes "_" and ".txt" becomes "_.txt".
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}
}  // namespace

bool IsPlainStem(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), IsStemChar);
}

std::string MakeStem(std::string_view name) {
    return Sanitize(name, false);
}
std::string MakeFileName(std::string_view name) {
    return Sanitize(name, true);
}

}  // namespace qr::pack
