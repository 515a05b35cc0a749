/*
 * Converts between the TOML form of references, code files and images and their values in memory.
 * A name or a number becomes an index, code goes to a fresh file whose path is returned, and an
 * image becomes either a PNG path or a bare size. Bad values end in a ProjectError with the TOML
 * file and line.
 */
#include "Pack_Kinds.h"

namespace qr::pack {

int32_t RefNumber(const CTomlTable& t, std::string_view key, const CTomlValue& v, const char* what,
                  const std::function<int(const std::string&)>& find) {
    // A number is not checked against the list. One outside the 32-bit range falls through to the
    // error below.
    if (v.kind == CTomlValue::KIND_INT && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
        return int32_t(v.integer);
    if (v.kind != CTomlValue::KIND_STRING)
        throw ProjectError(t.FileName(), v.line,
                           "'" + std::string(key) + "' must be a " + what + " name or a number");
    int index = find(v.text);
    if (index < 0)
        throw ProjectError(t.FileName(), v.line,
                           std::string("no ") + what + " is named '" + v.text + "'");
    return index;
}

std::string CCodeFiles::Write(const std::string& label, std::string_view code) {
    std::string name = label;
    // The label "step" gives "step", then "step.2" and "step.3". Names are remembered per
    // CCodeFiles object, so one object must serve a whole resource file.
    for (int n = 2; m_used.contains(name); ++n) name = label + "." + std::to_string(n);
    m_used.insert(name);
    std::string rel = m_base + "." + name + ".qsl";
    m_folder.WriteText(rel, code);
    return rel;
}

std::string WriteImageRef(const CProjectFolder& folder, const std::string& rel,
                          const TBitmap32& image) {
    if (image.width > 0 && image.height > 0) {
        folder.WriteImage(rel, image);
        return CTomlWriter::Quote(rel);
    }
    return "{ width = " + std::to_string(image.width) +
           ", height = " + std::to_string(image.height) + " }";
}

TBitmap32 ReadImageRef(const CProjectFolder& folder, const CTomlTable& t, int line,
                       const CTomlValue& v) {
    if (v.kind == CTomlValue::KIND_STRING) return folder.ReadImageAt(t, line, v.text);
    if (v.kind != CTomlValue::KIND_TABLE)
        throw ProjectError(t.FileName(), line,
                           "an image is a PNG file or { width = W, height = H }");
    const CTomlTable& size = v.table[0];
    TBitmap32 empty;
    empty.width = size.IntIn("width", 0, 0, INT32_MAX);
    empty.height = size.IntIn("height", 0, 0, INT32_MAX);
    size.CheckKeys();
    // A size such as 0 by 32 is accepted and kept, but 32 by 32 would promise pixels that are not
    // there.
    if (empty.width > 0 && empty.height > 0)
        throw ProjectError(t.FileName(), line, "an image with pixels needs a PNG file");
    return empty;
}

TBitmap32 ReadImageKey(const CProjectFolder& folder, const CTomlTable& t, std::string_view key) {
    CTomlValue v = t.Value(key);
    // An absent key means an empty bitmap, not an error.
    if (v.kind == CTomlValue::KIND_NONE) return TBitmap32{};
    return ReadImageRef(folder, t, v.line, v);
}

}  // namespace qr::pack
