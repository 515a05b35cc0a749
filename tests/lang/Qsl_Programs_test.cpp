// Every tests/qsl/NAME.qsl runs through the compiler and executor and must print
// tests/qsl/NAME.out. A line "//@script NAME" starts a script that runs to the
// next such line; the text before the first one is the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lang/Lang_Fixture.h"

namespace qr {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string RunQslFile(const std::string& text) {
    const std::string tag = "//@script ";
    std::vector<std::pair<std::string, std::string>> scripts;
    size_t at = text.find(tag);
    std::string program = text.substr(0, at);
    while (at != std::string::npos) {
        size_t nameEnd = text.find('\n', at);
        size_t next = text.find(tag, nameEnd);
        std::string name = text.substr(at + tag.size(), nameEnd - at - tag.size());
        scripts.emplace_back(
            name, text.substr(nameEnd + 1, next == std::string::npos ? next : next - nameEnd - 1));
        at = next;
    }
    test::ResetLanguage();
    if (!test::DefineScripts(scripts)) return test::Output();
    return test::RunProgram(program);
}

TEST(QslPrograms, PrintTheirExpectedOutput) {
    const std::filesystem::path dir = std::filesystem::path(QR_SOURCE_DIR) / "tests" / "qsl";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".qsl") continue;
        std::filesystem::path expected = entry.path();
        expected.replace_extension(".out");
        EXPECT_EQ(RunQslFile(ReadFile(entry.path())), ReadFile(expected)) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace qr
