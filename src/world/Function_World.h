// The world's built-in functions: one binding table per file
// (world/Function_<Topic>.cpp), joined with the catalogue by name.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

RBindingTable ActionDrawBindings();
RBindingTable ActionInstanceBindings();
RBindingTable ActionMotionBindings();
RBindingTable ActionServiceBindings();
RBindingTable CollisionBindings();
RBindingTable EventBindings();
RBindingTable InstanceBindings();
RBindingTable MotionBindings();
RBindingTable PathBindings();
RBindingTable RoomBindings();
RBindingTable TileBindings();

// The resource-name handlers, bound by the library's Resources family.
#define QR_WORLD_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* args, RValue& result)

QR_WORLD_HANDLER(Function_ObjectName);
QR_WORLD_HANDLER(Function_ObjectExists);
QR_WORLD_HANDLER(Function_RoomName);
QR_WORLD_HANDLER(Function_RoomExists);
QR_WORLD_HANDLER(Function_TimelineName);
QR_WORLD_HANDLER(Function_TimelineExists);
QR_WORLD_HANDLER(Function_PathName);
QR_WORLD_HANDLER(Function_PathExists);

#undef QR_WORLD_HANDLER

/// The binding tables of the world's resources.
RBindingTable PathBindings();
RBindingTable SpriteBindings();
RBindingTable ResourceBindings();

}  // namespace qr
