// The QSL handlers of the game world: room and game functions, instance
// creation and destruction, and performing events on request.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

#define QR_WORLD_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* args, RValue& result)

QR_WORLD_HANDLER(Function_RoomGoto);
QR_WORLD_HANDLER(Function_RoomGotoPrevious);
QR_WORLD_HANDLER(Function_RoomGotoNext);
QR_WORLD_HANDLER(Function_RoomPrevious);
QR_WORLD_HANDLER(Function_RoomNext);
QR_WORLD_HANDLER(Function_RoomRestart);
QR_WORLD_HANDLER(Function_GameEnd);
QR_WORLD_HANDLER(Function_GameRestart);
QR_WORLD_HANDLER(Function_GameLoad);
QR_WORLD_HANDLER(Function_GameSave);
QR_WORLD_HANDLER(Function_InstanceCreate);
QR_WORLD_HANDLER(Function_InstanceDestroy);

QR_WORLD_HANDLER(Function_PathStart);
QR_WORLD_HANDLER(Function_PathEnd);

QR_WORLD_HANDLER(Function_ObjectName);
QR_WORLD_HANDLER(Function_ObjectExists);
QR_WORLD_HANDLER(Function_RoomName);
QR_WORLD_HANDLER(Function_RoomExists);
QR_WORLD_HANDLER(Function_TimelineName);
QR_WORLD_HANDLER(Function_TimelineExists);
QR_WORLD_HANDLER(Function_PathName);
QR_WORLD_HANDLER(Function_PathExists);

QR_WORLD_HANDLER(Function_EventInherited);
QR_WORLD_HANDLER(Function_EventPerform);
QR_WORLD_HANDLER(Function_EventUser);
QR_WORLD_HANDLER(Function_EventPerformObject);

#undef QR_WORLD_HANDLER

}  // namespace qr
