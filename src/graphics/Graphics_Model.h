// Models: recorded 3D drawing commands (primitives, vertices and shapes),
// drawn at an offset with a texture, saved to and loaded from text files.
//
// A model's geometry is built once into a device mesh and redrawn from there
// until the model, the drawing colour (taken by vertices without a colour of
// their own) or the device changes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Gpu.h"

namespace qr {

/// Command kinds, numbered as in model files.
enum EModelCommand : int32_t {
    MODEL_PRIMITIVE_BEGIN = 0,
    MODEL_PRIMITIVE_END = 1,
    MODEL_VERTEX = 2,
    MODEL_VERTEX_COLOR = 3,
    MODEL_VERTEX_TEXTURE = 4,
    MODEL_VERTEX_TEXTURE_COLOR = 5,
    MODEL_VERTEX_NORMAL = 6,
    MODEL_VERTEX_NORMAL_COLOR = 7,
    MODEL_VERTEX_NORMAL_TEXTURE = 8,
    MODEL_VERTEX_NORMAL_TEXTURE_COLOR = 9,
    MODEL_BLOCK = 10,
    MODEL_CYLINDER = 11,
    MODEL_CONE = 12,
    MODEL_ELLIPSOID = 13,
    MODEL_WALL = 14,
    MODEL_FLOOR = 15,
    MODEL_COMMAND_COUNT
};

/// One command: its kind and ten values (unused ones 0; colours as the
/// integer of the window colour, flags 0 or 1).
struct RModelCommand {
    int32_t kind = 0;
    double value[10] = {};

    bool operator==(const RModelCommand&) const = default;
};

/// The device mesh a model was last built into, and what it was built for.
struct RModelMesh {
    const Gpu* gpu = nullptr;
    int32_t generation = -1;
    uint32_t argb = 0;
    GpuMesh mesh = 0;
    /// Runs of one list kind; `inShape` runs repeat their texture.
    struct RRun {
        EGpuPrimitive kind;
        bool inShape;
        int32_t first, count;
    };
    std::vector<RRun> runs;
    /// The primitive builder as drawing the model leaves it (at offset 0),
    /// when drawing it uses the builder at all.
    bool touchesBuilder = false;
    int32_t tailKind = 0;
    std::vector<GpuVertexNormal> tail;
};

class C3D_Model {
public:
    std::vector<RModelCommand> commands;
    /// Set by every change; the mesh is rebuilt at the next draw.
    bool changed = true;
    /// Rebuilds since the last change because the drawing colour differed.
    int32_t colourRebuilds = 0;
    RModelMesh built;
};

/// A new empty model in the first free slot; its id.
int32_t ModelCreate();
/// Null for a negative, unused or destroyed id.
C3D_Model* ModelGet(int32_t id);
void ModelDestroy(int32_t id);
void ModelClear(int32_t id);
/// Appends a command; values beyond those given are 0.
void ModelAdd(int32_t id, int32_t kind, std::initializer_list<double> values);
/// Replays the commands with positions moved by (x, y, z) and texture `texture`.
void ModelDraw(int32_t id, double x, double y, double z, int32_t texture);
/// The file's text: CR LF lines "100", the count, then one line per command.
std::string ModelText(const std::vector<RModelCommand>& commands);
/// Commands from a file's text; false (and nothing) for a format number other
/// than 100 or any malformed or missing number.
bool ModelParse(std::string_view text, std::vector<RModelCommand>& out);
/// Failures are silent: a model that cannot be read stays empty.
void ModelSave(int32_t id, std::string_view path);
void ModelLoad(int32_t id, std::string_view path);

}  // namespace qr
