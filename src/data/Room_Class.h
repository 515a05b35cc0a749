// CRoom: a room resource (size, speed, background layers, views, the instances
// and tiles placed in it), the room order helpers and the id counters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Resource_List.h"
#include "support/Support_Stream.h"

namespace qr {

class CBackground;
struct RGameData;

constexpr int32_t kRoomLayerCount = 8;
constexpr int32_t kRoomViewCount = 8;

/// One background or foreground layer.
struct CBack {
    bool visible = false;
    /// Drawn in front of the instances instead of behind.
    bool foreground = false;
    int32_t index = -1;  // background index, -1 for none
    double x = 0;
    double y = 0;
    bool htiled = true;
    bool vtiled = true;
    double hspeed = 0;  // pixels per step
    double vspeed = 0;
    double xscale = 1;
    double yscale = 1;
    int32_t blend = 0x00FFFFFF;
    double alpha = 1;
    /// Stored flag: scale the image to the room (see CRoom::ApplyStretch).
    bool stretch = false;

    bool operator==(const CBack&) const = default;
};

struct CView {
    bool visible = false;
    /// The part of the room shown.
    int32_t xview = 0;
    int32_t yview = 0;
    int32_t wview = 640;
    int32_t hview = 480;
    /// Where it is shown in the window region.
    int32_t xport = 0;
    int32_t yport = 0;
    int32_t wport = 640;
    int32_t hport = 480;
    double angle = 0;  // not stored
    /// How close the followed instance may come to the view's edge.
    int32_t hborder = 32;
    int32_t vborder = 32;
    /// The most the view may move per step to follow; -1 for no limit.
    int32_t hspeed = -1;
    int32_t vspeed = -1;
    int32_t object = -1;  // object whose instance the view follows, -1 for none

    bool operator==(const CView&) const = default;
};

/// An instance placed in the room; the world layer makes the live instance.
struct RRoomInstance {
    double x = 0;
    double y = 0;
    int32_t object = -1;
    int32_t id = 0;
    std::string creationCode;

    bool operator==(const RRoomInstance&) const = default;
};

struct RTile {
    double x = 0;
    double y = 0;
    int32_t background = -1;  // background whose image holds the tile
    /// The tile's part of that image.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    double depth = 0;
    int32_t id = 0;
    double xscale = 1;
    double yscale = 1;
    int32_t blend = 0x00FFFFFF;
    double alpha = 1;
    bool visible = true;

    bool operator==(const RTile&) const = default;
};

class CRoom {
public:
    /// Window caption while the room runs.
    std::string caption;
    int32_t speed = 30;  // steps per second
    int32_t width = 640;
    int32_t height = 480;
    /// The room keeps its state when left.
    bool persistent = false;
    int32_t color = 0x00C0C0C0;  // drawn behind everything, 0x00BBGGRR
    bool showColor = true;
    /// QSL code run when the room starts.
    std::string creationCode;
    std::array<CBack, kRoomLayerCount> backgrounds{};
    bool enableViews = false;
    std::array<CView, kRoomViewCount> views{};
    std::vector<RRoomInstance> instances;
    std::vector<RTile> tiles;

    /// Sets the scales of every stretched layer whose background exists to room
    /// size / image size (per dimension, only when that image size is above 0).
    /// Called once the backgrounds are read.
    void ApplyStretch(const TResourceList<CBackground>& backgrounds);

    /// Reads a room record (version 541) after its name; resets the room first.
    /// False on a wrong version or more than 8 layers or views.
    bool Read(CStream& s);
    /// The exact inverse of Read; always writes the 8 layers and 8 views.
    void Write(CStream& s) const;
};

/// The first and last room of the room order, -1 when it is empty.
int32_t RoomFirst(const std::vector<int32_t>& order);
int32_t RoomLast(const std::vector<int32_t>& order);
/// The room before (after) `room` in the order; -1 when `room` is not in the
/// order or has no room before (after) it.
int32_t RoomPrevious(const std::vector<int32_t>& order, int32_t room);
int32_t RoomNext(const std::vector<int32_t>& order, int32_t room);

/// Hands out the next instance (tile) id: one above the highest so far, which
/// it then becomes. The rooms section holds the highest ids the editor used.
int32_t NewInstanceId(RGameData& game);
int32_t NewTileId(RGameData& game);

}  // namespace qr
