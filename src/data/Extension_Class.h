// Extension packages as stored: their files, functions and constants, and the
// unpacking of the files into the temporary folder. Preparing the packages and
// calling their functions belong to the layers above.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Support_Stream.h"

namespace qr {

enum EExtensionFileKind : int32_t {
    EXTENSION_FILE_DLL = 1,
    EXTENSION_FILE_QSL = 2,
    EXTENSION_FILE_EMPTY = 3,  // no contents
    EXTENSION_FILE_OTHER = 4,
};

/// Argument and result types of extension functions.
enum EExtensionType : int32_t {
    EXTENSION_TYPE_STRING = 1,
    EXTENSION_TYPE_REAL = 2,
};

/// The calling convention value that means cdecl; any other means stdcall.
constexpr int32_t kExtensionCdecl = 12;
constexpr int32_t kExtensionArgumentSlots = 17;

class CExtensionFunction {
public:
    /// The name QSL code calls it by.
    std::string name;
    /// The name the library exports.
    std::string externalName;
    int32_t callConvention = kExtensionCdecl;
    /// Position in the table of all extension functions.
    int32_t id = 0;
    int32_t argumentCount = 0;
    std::array<int32_t, kExtensionArgumentSlots> argumentTypes{};
    int32_t resultType = EXTENSION_TYPE_REAL;
    /// QSL source of a function of a QSL file (split out of the file's contents).
    std::string code;

    /// What reading makes of the stored fields: both names trimmed, an empty
    /// external name becomes the name, more than 4 arguments make every argument
    /// type real, and a result type outside 1..2 becomes real. A function that is
    /// already normalised writes back to the same bytes it was read from.
    void Normalize();

    bool Read(CStream& s);
    void Write(CStream& s) const;
};

struct CExtensionConstant {
    std::string name;
    std::string value;  // a QSL expression

    bool operator==(const CExtensionConstant&) const = default;
};

class CExtensionFile {
public:
    std::string fileName;
    int32_t kind = EXTENSION_FILE_OTHER;
    std::string initFunction;
    std::string finalFunction;
    std::vector<CExtensionFunction> functions;
    std::vector<CExtensionConstant> constants;
    /// The file's contents from the package (inflated); none for kind 3.
    std::vector<uint8_t> data;

    bool Read(CStream& s);
    void Write(CStream& s) const;
};

class CExtensionPackage {
public:
    /// A new package's folder name is "temp" followed by a random number 0..998.
    CExtensionPackage();

    std::string name;
    /// Folder in the temporary folder that the package's files go to.
    std::string folderName;
    std::vector<CExtensionFile> files;
    /// The seed the packed contents are scrambled with (as read, and when written).
    int32_t scrambleSeed = 0;

    /// Reads a package record (version 700 in it and in every file, function
    /// and constant record), normalises the functions, unscrambles the packed
    /// contents and takes each file's contents from it; the functions of QSL
    /// files get their code. False on a wrong version.
    bool Read(CStream& s);
    /// The exact inverse of Read for normalised functions.
    void Write(CStream& s) const;
};

/// Writes one file: the path and its whole contents; creates missing folders
/// on the way. False when the file cannot be written.
using FileWriter = std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes)>;

/// Writes the library and other files (kinds 1 and 4) of `package` to
/// tempFolder/folderName/fileName through `writer`; the runner calls it for
/// every package once the packages are read. False, writing nothing,
/// when the folder name or the name of a file to write is not a plain name
/// (empty, ".", "..", or holding a path separator or drive colon), since such
/// a name could reach outside the temporary folder; false as well when the
/// writer fails.
bool UnpackExtensionFiles(const CExtensionPackage& package, const std::string& tempFolder,
                          const FileWriter& writer);

/// Cuts QSL source into its functions: a line holding "#define" starts the
/// function named by the rest of the line (trimmed); the lines up to the next
/// such line are its code, each ended by CR LF. Carriage returns in the source
/// are dropped. Pairs of (name, code), in order.
std::vector<std::pair<std::string, std::string>> SplitQslSource(std::string_view text);

}  // namespace qr
