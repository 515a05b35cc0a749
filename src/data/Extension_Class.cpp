/*
 * Reads and writes extension packages, unpacks their files and splits QSL source into functions. A
 * package record first lists its files with their functions and constants, then holds one
 * scrambled block with the contents in the same order. Reading therefore builds the file list
 * first and fills in the data afterwards; for QSL files it then hands each function its code by
 * name. Unpacking is a separate step on a package already read.
 */
#include "data/Extension_Class.h"

#include "data/Record_Stream.h"
#include "support/Support_Random.h"

namespace qr {

namespace {

constexpr int32_t kExtensionVersion = 700;
// The packed contents: an int32 seed, then the files; unscrambling starts one
// byte past the seed.
constexpr int32_t kPackedScrambleStart = 5;
// With more arguments than this, Normalize makes all argument types real.
constexpr int32_t kMixedTypeArguments = 4;
// Version, two empty names, convention, id, count, the types and the result.
constexpr size_t kMinFunctionBytes = (6 + kExtensionArgumentSlots + 1) * 4;
// Version and two empty strings, 4 bytes each.
constexpr size_t kMinConstantBytes = 12;
// Seven 4-byte fields: version, kind, three empty strings and the two counts.
constexpr size_t kMinFileBytes = 28;

// Accepts a name only if it stays one path component: "a/b", "C:x" and ".." are refused. The
// explicit length 4 puts the zero byte into the searched set; without it the literal would end
// before that byte.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

// Gives each function of a QSL file the code the file's source holds for it.
void AssignQslCode(CExtensionFile& file) {
    // The view only borrows file.data; the split pieces are copies. If two pieces carry the same
    // name, the later one wins, and a function without a piece keeps its code as it was.
    std::string_view text(reinterpret_cast<const char*>(file.data.data()), file.data.size());
    for (const auto& [fname, code] : SplitQslSource(text))
        for (CExtensionFunction& f : file.functions)
            if (f.name == fname) f.code = code;
}

}  // namespace

// Trimming comes first, so an external name of blanks counts as empty and falls back to the name.
// A result type other than string or real becomes real. Read calls this, so Write stores the
// adjusted values, not those first read.
void CExtensionFunction::Normalize() {
    name = TrimBlanks(name);
    externalName = TrimBlanks(externalName);
    if (externalName.empty()) externalName = name;
    if (argumentCount > kMixedTypeArguments) argumentTypes.fill(EXTENSION_TYPE_REAL);
    if (resultType != EXTENSION_TYPE_STRING && resultType != EXTENSION_TYPE_REAL)
        resultType = EXTENSION_TYPE_REAL;
}

bool CExtensionFunction::Read(CStream& s) {
    *this = CExtensionFunction{};
    if (s.ReadInt() != kExtensionVersion) return false;
    name = s.ReadString();
    externalName = s.ReadString();
    callConvention = s.ReadInt();
    id = s.ReadInt();
    argumentCount = s.ReadInt();
    // The record holds a type for every slot, whatever argumentCount says.
    for (int32_t& t : argumentTypes) t = s.ReadInt();
    resultType = s.ReadInt();
    Normalize();
    return true;
}

void CExtensionFunction::Write(CStream& s) const {
    s.WriteInt(kExtensionVersion);
    s.WriteString(name);
    s.WriteString(externalName);
    s.WriteInt(callConvention);
    s.WriteInt(id);
    s.WriteInt(argumentCount);
    for (int32_t t : argumentTypes) s.WriteInt(t);
    s.WriteInt(resultType);
}

bool CExtensionFile::Read(CStream& s) {
    *this = CExtensionFile{};
    if (s.ReadInt() != kExtensionVersion) return false;
    fileName = s.ReadString();
    kind = s.ReadInt();
    initFunction = s.ReadString();
    finalFunction = s.ReadString();
    functions.resize(size_t(ReadCount(s, kMinFunctionBytes)));
    for (CExtensionFunction& f : functions)
        if (!f.Read(s)) return false;
    constants.resize(size_t(ReadCount(s, kMinConstantBytes)));
    for (CExtensionConstant& c : constants) {
        // Each constant carries its own version, and a wrong one fails the whole file.
        if (s.ReadInt() != kExtensionVersion) return false;
        c.name = s.ReadString();
        c.value = s.ReadString();
    }
    return true;
}

void CExtensionFile::Write(CStream& s) const {
    s.WriteInt(kExtensionVersion);
    s.WriteString(fileName);
    s.WriteInt(kind);
    s.WriteString(initFunction);
    s.WriteString(finalFunction);
    s.WriteInt(int32_t(functions.size()));
    for (const CExtensionFunction& f : functions) f.Write(s);
    s.WriteInt(int32_t(constants.size()));
    for (const CExtensionConstant& c : constants) {
        s.WriteInt(kExtensionVersion);
        s.WriteString(c.name);
        s.WriteString(c.value);
    }
}

// A provisional folder name, replaced by Read. Making a package takes a draw from the game's
// generator.
CExtensionPackage::CExtensionPackage()
    : folderName("temp" + std::to_string(GameRandom().Below(999))) {}

bool CExtensionPackage::Read(CStream& s) {
    // The fields are cleared one by one; assigning a new package would run the constructor and
    // take another random draw.
    name.clear();
    folderName.clear();
    files.clear();
    scrambleSeed = 0;
    if (s.ReadInt() != kExtensionVersion) return false;
    name = s.ReadString();
    folderName = s.ReadString();
    files.resize(size_t(ReadCount(s, kMinFileBytes)));
    for (CExtensionFile& f : files)
        if (!f.Read(s)) return false;

    auto packed = s.ReadBlock();
    // The seed is stored unscrambled and has to be read first, since it unlocks the rest. It is
    // kept so that Write can scramble with the same one.
    scrambleSeed = packed->ReadInt();
    UnscrambleSeeded(*packed, scrambleSeed, kPackedScrambleStart, 0);
    for (CExtensionFile& f : files) {
        // Empty files have no block. Write skips them in the same way; if the two differed, later
        // files would receive the wrong contents.
        if (f.kind == EXTENSION_FILE_EMPTY) continue;
        f.data = std::move(packed->ReadCompressedBlock()->Bytes());
        if (f.kind == EXTENSION_FILE_QSL) AssignQslCode(f);
    }
    return true;
}

void CExtensionPackage::Write(CStream& s) const {
    s.WriteInt(kExtensionVersion);
    s.WriteString(name);
    s.WriteString(folderName);
    s.WriteInt(int32_t(files.size()));
    for (const CExtensionFile& f : files) f.Write(s);

    CStream packed;
    packed.WriteInt(scrambleSeed);
    for (const CExtensionFile& f : files) {
        if (f.kind == EXTENSION_FILE_EMPTY) continue;
        packed.WriteCompressedBlock(CStream(f.data));
    }
    // Scrambling runs over the finished stream, so it must follow the last block.
    ScrambleSeeded(packed, scrambleSeed, kPackedScrambleStart, 0);
    s.WriteBlock(packed);
}

// Checks every name before writing anything, so a refused name leaves no files behind. If the
// writer fails midway, the files written before it remain.
bool UnpackExtensionFiles(const CExtensionPackage& package, const std::string& tempFolder,
                          const FileWriter& writer) {
    // Only these two kinds go to disk; names of the other kinds are not checked.
    auto written = [](const CExtensionFile& f) {
        return f.kind == EXTENSION_FILE_DLL || f.kind == EXTENSION_FILE_OTHER;
    };
    if (!IsPlainName(package.folderName)) return false;
    for (const CExtensionFile& f : package.files)
        if (written(f) && !IsPlainName(f.fileName)) return false;
    const std::string folder = tempFolder + "/" + package.folderName;
    for (const CExtensionFile& f : package.files)
        if (written(f) && !writer(folder + "/" + f.fileName, f.data)) return false;
    return true;
}

// Cuts the text at its #define lines into pairs of name and code. "#define add\nreturn 1;" gives
// "add" with "return 1;\r\n". Lines before the first #define are dropped.
std::vector<std::pair<std::string, std::string>> SplitQslSource(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's end; start then passes the size and the
        // loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string line;
        // Carriage returns are removed here and "\r\n" is added below, so either kind of line
        // ending gives the same code.
        for (char c : text.substr(start, end - start))
            if (c != '\r') line += c;
        start = end + 1;
        size_t define = line.find("#define");
        if (define != std::string::npos) {
            // The 7 skips "#define" itself. The word may stand anywhere in the line, and what
            // precedes it is dropped.
            pieces.emplace_back(TrimBlanks(std::string_view(line).substr(define + 7)), "");
        } else if (!pieces.empty()) {
            pieces.back().second += line + "\r\n";
        }
    }
    return pieces;
}

}  // namespace qr
