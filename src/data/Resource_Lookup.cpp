/*
 * Finds the index for a name by searching the resource tables in a fixed order, then the triggers.
 * The result does not tell which kind matched, so the caller must know what it expects.
 */
#include "data/Resource_Lookup.h"

#include "data/Background_Class.h"
#include "data/Font_Class.h"
#include "data/Game_Data.h"
#include "data/Object_Class.h"
#include "data/Path_Class.h"
#include "data/Room_Class.h"
#include "data/Script_Class.h"
#include "data/Sound_Class.h"
#include "data/Sprite_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"

namespace qr {

std::optional<int32_t> LookupResourceName(const RGameData& g, const std::string& name) {
    // ORDER name lookup: an earlier kind hides a later one of the same name.
    const int found[] = {
        g.objects.Find(name),     g.sprites.Find(name), g.sounds.Find(name),
        g.backgrounds.Find(name), g.paths.Find(name),   g.fonts.Find(name),
        g.timelines.Find(name),   g.scripts.Find(name), g.rooms.Find(name),
    };
    // Find gives -1 for no match, and the array order sets the priority: if object 3 and sprite 0
    // share a name, the answer is 3.
    for (int index : found)
        if (index >= 0) return index;
    // Trigger slots can be empty, hence the null test before the name is compared.
    for (size_t i = 0; i < g.triggers.size(); ++i)
        if (g.triggers[i] && g.triggers[i]->constantName == name) return int32_t(i);
    return std::nullopt;
}

}  // namespace qr
