// The files of each kind of resource, and what they share: references to other
// resources by name, images, and QSL code in .qsl files beside the resource file.
// `base` is a resource's path in the project without extension ("sprites/ball").
#pragma once

#include <functional>
#include <set>
#include <string>

#include "Pack_Folder.h"
#include "data/Game_Data.h"

namespace qr {
class CBackground;
class CExtensionPackage;
class CFont;
class CObject;
class CPath;
class CRoom;
class CScript;
class CSound;
class CSprite;
class CTimeLine;
class CTrigger;
}  // namespace qr

namespace qr::pack {

/// Ids for instances and tiles placed without one: each takes one above the
/// highest so far (the game's counters and every id met before it).
struct RIdCounters {
    int32_t instance = 0;
    int32_t tile = 0;
};

/// What a resource file needs besides itself: the folder, the game whose lists
/// name the resources it refers to, and (while reading) the id counters.
struct RKindContext {
    const CProjectFolder& folder;
    const RGameData& game;
    RIdCounters* ids = nullptr;
};

void WriteSprite(const CSprite& r, const std::string& base, const RKindContext& c);
void ReadSprite(CSprite& r, const std::string& base, const RKindContext& c);
void WriteBackground(const CBackground& r, const std::string& base, const RKindContext& c);
void ReadBackground(CBackground& r, const std::string& base, const RKindContext& c);
void WriteSound(const CSound& r, const std::string& base, const RKindContext& c);
void ReadSound(CSound& r, const std::string& base, const RKindContext& c);
void WriteFont(const CFont& r, const std::string& base, const RKindContext& c);
void ReadFont(CFont& r, const std::string& base, const RKindContext& c);
void WriteScript(const CScript& r, const std::string& base, const RKindContext& c);
void ReadScript(CScript& r, const std::string& base, const RKindContext& c);
void WritePath(const CPath& r, const std::string& base, const RKindContext& c);
void ReadPath(CPath& r, const std::string& base, const RKindContext& c);
void WriteTrigger(const CTrigger& r, const std::string& base, const RKindContext& c);
void ReadTrigger(CTrigger& r, const std::string& base, const RKindContext& c);
void WriteObject(const CObject& r, const std::string& base, const RKindContext& c);
void ReadObject(CObject& r, const std::string& base, const RKindContext& c);
void WriteTimeLine(const CTimeLine& r, const std::string& base, const RKindContext& c);
void ReadTimeLine(CTimeLine& r, const std::string& base, const RKindContext& c);
void WriteRoom(const CRoom& r, const std::string& base, const RKindContext& c);
void ReadRoom(CRoom& r, const std::string& base, const RKindContext& c);
void WritePackage(const CExtensionPackage& r, const std::string& base, const RKindContext& c);
void ReadPackage(CExtensionPackage& r, const std::string& base, const RKindContext& c);

/// The resource's name as its file stem gives it ("sprites/ball" gives "ball").
inline std::string StemOf(const std::string& base) {
    return base.substr(base.rfind('/') + 1);
}

/// A reference to resource `index` as TOML: its name when that name finds it,
/// otherwise the number (-1 for none).
template <class T>
std::string RefText(const TResourceList<T>& list, int32_t index) {
    if (list.Exists(index) && list.Find(list.Name(index)) == index)
        return CTomlWriter::Quote(list.Name(index));
    return std::to_string(index);
}

/// The number behind a reference value: a number as it stands, or the index
/// `find` gives for a name. Throws for a name `find` does not know.
int32_t RefNumber(const CTomlTable& t, std::string_view key, const CTomlValue& v, const char* what,
                  const std::function<int(const std::string&)>& find);

/// Reads a reference written by RefText: a name of the list or a number.
template <class T>
int32_t ReadRef(const CTomlTable& t, std::string_view key, const TResourceList<T>& list,
                const char* what, int32_t def = -1) {
    CTomlValue v = t.Value(key);
    if (v.kind == CTomlValue::KIND_NONE) return def;
    return RefNumber(t, key, v, what, [&](const std::string& name) { return list.Find(name); });
}

/// Hands out the .qsl files beside one resource file: BASE.LABEL.qsl, with
/// .2, .3 ... added when a label comes again.
class CCodeFiles {
public:
    CCodeFiles(const CProjectFolder& folder, std::string base)
        : m_folder(folder), m_base(std::move(base)) {}
    /// Writes `code` and returns the file's path in the project.
    std::string Write(const std::string& label, std::string_view code);

private:
    const CProjectFolder& m_folder;
    std::string m_base;
    std::set<std::string> m_used;
};

/// Images as TOML: a PNG file's path, or { width = W, height = H } for an image
/// without pixels (which no PNG file can hold).
std::string WriteImageRef(const CProjectFolder& folder, const std::string& rel,
                          const TBitmap32& image);
TBitmap32 ReadImageRef(const CProjectFolder& folder, const CTomlTable& t, int line,
                       const CTomlValue& v);
TBitmap32 ReadImageKey(const CProjectFolder& folder, const CTomlTable& t, std::string_view key);

}  // namespace qr::pack
