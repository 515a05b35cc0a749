// The QSL handlers of the game world: room and game functions, instance
// creation and destruction, and performing events on request.
#pragma once

#include "lang/Code_Function.h"
#include "lang/Function_Args.h"
#include "support/Support_Real.h"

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

QR_WORLD_HANDLER(Function_PlaceFree);
QR_WORLD_HANDLER(Function_PlaceEmpty);
QR_WORLD_HANDLER(Function_PlaceMeeting);
QR_WORLD_HANDLER(Function_InstancePlace);
QR_WORLD_HANDLER(Function_InstancePosition);
QR_WORLD_HANDLER(Function_PositionEmpty);
QR_WORLD_HANDLER(Function_PositionMeeting);
QR_WORLD_HANDLER(Function_PositionDestroy);
QR_WORLD_HANDLER(Function_CollisionPoint);
QR_WORLD_HANDLER(Function_CollisionRectangle);
QR_WORLD_HANDLER(Function_CollisionCircle);
QR_WORLD_HANDLER(Function_CollisionEllipse);
QR_WORLD_HANDLER(Function_CollisionLine);

QR_WORLD_HANDLER(Function_MoveRandom);
QR_WORLD_HANDLER(Function_PlaceSnapped);
QR_WORLD_HANDLER(Function_MoveSnap);
QR_WORLD_HANDLER(Function_MoveTowardsPoint);
QR_WORLD_HANDLER(Function_MoveContact);
QR_WORLD_HANDLER(Function_MoveContactSolid);
QR_WORLD_HANDLER(Function_MoveContactAll);
QR_WORLD_HANDLER(Function_MoveOutsideSolid);
QR_WORLD_HANDLER(Function_MoveOutsideAll);
QR_WORLD_HANDLER(Function_MoveBounceSolid);
QR_WORLD_HANDLER(Function_MoveBounceAll);
QR_WORLD_HANDLER(Function_MoveWrap);
QR_WORLD_HANDLER(Function_MotionSet);
QR_WORLD_HANDLER(Function_MotionAdd);
QR_WORLD_HANDLER(Function_DistanceToPoint);
QR_WORLD_HANDLER(Function_DistanceToObject);

QR_WORLD_HANDLER(Function_InstanceFind);
QR_WORLD_HANDLER(Function_InstanceExists);
QR_WORLD_HANDLER(Function_InstanceNumber);
QR_WORLD_HANDLER(Function_InstanceNearest);
QR_WORLD_HANDLER(Function_InstanceFurthest);
QR_WORLD_HANDLER(Function_InstanceCopy);
QR_WORLD_HANDLER(Function_InstanceChange);
QR_WORLD_HANDLER(Function_InstanceSprite);
QR_WORLD_HANDLER(Function_PositionChange);
QR_WORLD_HANDLER(Function_InstanceDeactivateAll);
QR_WORLD_HANDLER(Function_InstanceDeactivateObject);
QR_WORLD_HANDLER(Function_InstanceDeactivateRegion);
QR_WORLD_HANDLER(Function_InstanceActivateAll);
QR_WORLD_HANDLER(Function_InstanceActivateObject);
QR_WORLD_HANDLER(Function_InstanceActivateRegion);

#undef QR_WORLD_HANDLER

/// The binding tables of the world's resources.
RBindingTable PathBindings();
RBindingTable SpriteBindings();
RBindingTable ResourceBindings();

}  // namespace qr
