// Records whose readers are not written yet: any present record fails the load.
#include "data/Sound_Class.h"
#include "data/Sprite_Class.h"
#include "data/Background_Class.h"
#include "data/Path_Class.h"
#include "data/Script_Class.h"
#include "data/Font_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Object_Class.h"
#include "data/Room_Class.h"
#include "data/Trigger_Class.h"
#include "data/Extension_Class.h"

namespace qr {
// Takes nothing from the stream and leaves the object as it was. The false result is the same
// answer that the finished readers give for a wrong version.
bool CSound::Read(CStream&) { return false; }
// Adds no bytes, not even a version number, and returns nothing that would tell the caller so.
void CSound::Write(CStream&) const {}
bool CSprite::Read(CStream&) { return false; }
void CSprite::Write(CStream&) const {}
bool CBackground::Read(CStream&) { return false; }
void CBackground::Write(CStream&) const {}
bool CPath::Read(CStream&) { return false; }
void CPath::Write(CStream&) const {}
bool CScript::Read(CStream&) { return false; }
void CScript::Write(CStream&) const {}
bool CFont::Read(CStream&) { return false; }
void CFont::Write(CStream&) const {}
bool CTimeLine::Read(CStream&) { return false; }
void CTimeLine::Write(CStream&) const {}
bool CObject::Read(CStream&) { return false; }
void CObject::Write(CStream&) const {}
bool CRoom::Read(CStream&) { return false; }
void CRoom::Write(CStream&) const {}
bool CTrigger::Read(CStream&) { return false; }
void CTrigger::Write(CStream&) const {}
bool CExtensionPackage::Read(CStream&) { return false; }
void CExtensionPackage::Write(CStream&) const {}
}  // namespace qr
