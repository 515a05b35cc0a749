// Text and files at the edge of the project folder: game text is single-byte
// Windows-1252, project files are UTF-8, and the two must convert both ways
// without losing a byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qr::pack {

/// Code-page bytes to UTF-8. Unlike the runner's conversion this one is exact:
/// the five bytes the code page leaves undefined become U+0081, U+008D, U+008F,
/// U+0090 and U+009D, so CodePageFromText(TextFromCodePage(s)) == s for every s.
std::string TextFromCodePage(std::string_view bytes);
/// The inverse of TextFromCodePage; characters outside the code page become '?'.
std::string CodePageFromText(std::string_view utf8);

/// Whole-file reads and writes; both throw std::runtime_error naming the file.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const void* data, size_t size);
inline void WriteFileText(const std::filesystem::path& file, std::string_view text) {
    WriteFileBytes(file, text.data(), text.size());
}

/// True for a name that can be a resource's file stem as it stands: 1 to 64
/// letters, digits, '_' and '-'. Without dots, STEM.SUFFIX names of the files
/// beside a resource file can never meet another resource's.
bool IsPlainStem(std::string_view name);
/// A plain stem made from any name (other characters become '_').
std::string MakeStem(std::string_view name);
/// A safe single file name made from any name: like MakeStem, but dots stay
/// (not at the start), so "readme.txt" keeps its extension.
std::string MakeFileName(std::string_view name);

}  // namespace qr::pack
