// Feeds arbitrary bytes to the ini file reader and the lenient number parsers.
// No input may crash them; a key written into any file must read back as
// written, and the rewritten text must read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/File_Ini.h"
#include "library/File_Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qr::CIniFile ini;
    ini.Load(text);
    // The first line names a section and a key for the reads and writes.
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    const std::string_view section = first.substr(0, first.size() / 2);
    const std::string_view key = first.substr(first.size() / 2);
    (void)ini.Read(section, key);
    (void)ini.SectionExists(section);
    const std::string saved = ini.Text();
    qr::CIniFile reread;
    reread.Load(saved);
    if (reread.Text() != saved) std::abort();

    // A plain section, key and value always read back after a write.
    ini.Write("fuzz section", "fuzz key", "value 1");
    reread.Load(ini.Text());
    if (reread.Read("FUZZ SECTION", "Fuzz Key") != std::optional<std::string>("value 1"))
        std::abort();
    ini.DeleteKey(section, key);
    ini.DeleteSection(section);

    (void)qr::ParseIniReal(text);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t before = pos;
        (void)qr::ParseTextReal(text, pos);
        if (pos == before) ++pos;  // a line end stops a number without being consumed
    }
    return 0;
}
