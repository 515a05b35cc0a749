// The model table, replaying commands through the primitive builder, the
// device meshes built from them, and the model file's text.
#include "graphics/Graphics_Model.h"

#include <charconv>
#include <memory>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "platform/Platform_Files.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Rebuilds for a new drawing colour before a model is only replayed (until it changes).
constexpr int32_t kColourRebuilds = 4;

// The index of a slot is the model's id, and a null slot is free. Models are held by pointer, so a
// C3D_Model* stays valid when the vector grows.
std::vector<std::unique_ptr<C3D_Model>>& Models() {
    static std::vector<std::unique_ptr<C3D_Model>> models;
    return models;
}

// A vertex command: kinds 2 .. 9 count up bits colour 1, texture 2, normal 4.
GpuVertexNormal ModelVertex(const RModelCommand& c, double x, double y, double z, uint32_t argb) {
    const double* v = c.value;
    const int32_t bits = c.kind - MODEL_VERTEX;
    GpuVertexNormal out = {float(x + v[0]), float(y + v[1]), float(z + v[2]), 0, 0, 0, argb, 0, 0};
    // `r` is the index of the next optional value, as absent parts leave no gap. Kind 9 has its
    // normal at 3 to 5, texture at 6 and 7 and colour at 8 and 9; kind 3 has its colour at 3 and
    // 4.
    int r = 3;
    if (bits & 4) {
        out.nx = float(v[3]);
        out.ny = float(v[4]);
        out.nz = float(v[5]);
        r = 6;
    }
    if (bits & 2) {
        out.u = float(v[r]);
        out.v = float(v[r + 1]);
        r += 2;
    }
    if (bits & 1) out.colour = ArgbOf(RealToInt32(v[r]), v[r + 1]);
    return out;
}

// The first six values are two corners, both moved by the offset. The ellipsoid has no flag, so
// its integer stands at v[8], where cylinder and cone keep the flag, with their integer at v[9].
void ReplayShape(const RModelCommand& c, double x, double y, double z, int32_t tex) {
    const double* v = c.value;
    const RBox box = {x + v[0], y + v[1], z + v[2], x + v[3], y + v[4], z + v[5]};
    switch (c.kind) {
        case MODEL_BLOCK:
            DrawBlock(box, tex, v[6], v[7]);
            break;
        case MODEL_CYLINDER:
        case MODEL_CONE:
            DrawCylinder(box, tex, v[6], v[7], v[8] >= 0.5, RealToInt32(v[9]),
                         c.kind == MODEL_CONE);
            break;
        case MODEL_ELLIPSOID:
            DrawEllipsoid(box, tex, v[6], v[7], RealToInt32(v[8]));
            break;
        case MODEL_WALL:
            DrawWall(box, tex, v[6], v[7]);
            break;
        case MODEL_FLOOR:
            DrawFloor(box, tex, v[6], v[7]);
            break;
        default:
            break;  // kinds a file may hold that no function records
    }
}

void Replay(const C3D_Model& m, double x, double y, double z, int32_t tex) {
    // Read once for the whole replay; it colours vertices that carry no colour of their own.
    const uint32_t argb = DrawColourArgb();
    for (const RModelCommand& c : m.commands) {
        if (c.kind == MODEL_PRIMITIVE_BEGIN)
            Primitive3DBegin(RealToInt32(c.value[0]), tex);
        else if (c.kind == MODEL_PRIMITIVE_END)
            Primitive3DEnd();
        else if (c.kind >= MODEL_VERTEX && c.kind <= MODEL_VERTEX_NORMAL_TEXTURE_COLOR)
            Primitive3DVertex(ModelVertex(c, x, y, z, argb));
        else
            ReplayShape(c, x, y, z, tex);
    }
}

// How the model meets the primitive builder: a vertex or end before the
// model's first begin or shape continues the primitive of whoever drew last,
// which a prebuilt mesh cannot know; a model without any of these leaves the
// builder alone.
enum EBuilderUse { BUILDER_UNTOUCHED, BUILDER_READ_FIRST, BUILDER_RESET_FIRST };

// The first command that concerns the builder decides. A vertex followed by a begin gives
// BUILDER_READ_FIRST, and kinds outside the known range are passed over.
EBuilderUse BuilderUse(const C3D_Model& m) {
    for (const RModelCommand& c : m.commands) {
        if (c.kind == MODEL_PRIMITIVE_BEGIN || (c.kind >= MODEL_BLOCK && c.kind <= MODEL_FLOOR))
            return BUILDER_RESET_FIRST;
        if (c.kind >= MODEL_PRIMITIVE_END && c.kind <= MODEL_VERTEX_NORMAL_TEXTURE_COLOR)
            return BUILDER_READ_FIRST;
    }
    return BUILDER_UNTOUCHED;
}

// Gathers finished primitives as lists into a mesh's vertices and runs.
class CMeshSink final : public IPrimitiveSink {
public:
    CMeshSink(std::vector<GpuVertexNormal>& out, RModelMesh& mesh) : m_out(out), m_mesh(mesh) {}
    void Emit(EGpuPrimitive kind, int32_t, const GpuVertexNormal* v, int32_t count,
              bool inShape) override {
        // The vertices of this primitive start here, so the growth of m_out gives their number,
        // whatever ExpandToLists makes of `count`.
        auto first = int32_t(m_out.size());
        EGpuPrimitive list = GPU_POINT_LIST;
        ExpandToLists(kind, v, count, [this, &list](EGpuPrimitive l, size_t n) {
            list = l;
            // Growing may move the storage, so the pointer is taken after the resize.
            m_out.resize(m_out.size() + n);
            return m_out.data() + m_out.size() - n;
        });
        auto n = int32_t(m_out.size()) - first;
        auto& runs = m_mesh.runs;
        if (n == 0) return;
        // Vertices are only ever appended, so a run of the same kind ends exactly where the new
        // ones start and can simply grow: 6 vertices and 3 more become one run of 9. A different
        // `inShape` needs a run of its own, as DrawBuilt prepares each run with that flag.
        if (!runs.empty() && runs.back().kind == list && runs.back().inShape == inShape)
            runs.back().count += n;
        else
            runs.push_back({list, inShape, first, n});
    }

private:
    std::vector<GpuVertexNormal>& m_out;
    RModelMesh& m_mesh;
};

// A mesh handle means something only to the Gpu object and device generation it was created under.
bool MeshIsCurrent(const RModelMesh& b) {
    return b.gpu == &TheGpu() && b.generation == DeviceGeneration();
}

// A handle from another device or generation is dropped without a call to the device. Either way
// the record returns to its defaults.
void FreeMesh(RModelMesh& b) {
    if (b.mesh && MeshIsCurrent(b)) TheGpu().FreeMesh(b.mesh);
    b = RModelMesh{};
}

// Builds the mesh at offset 0 (or marks the model for replaying when it
// cannot be prebuilt: `gpu` stays null).
void Build(C3D_Model& m, uint32_t argb) {
    FreeMesh(m.built);
    // Cleared, and the generation and colour recorded, before the first return, so that a model
    // that can only be replayed is not taken for stale at each draw.
    m.changed = false;
    RModelMesh& b = m.built;
    b.generation = DeviceGeneration();
    b.argb = argb;
    const EBuilderUse use = BuilderUse(m);
    if (use == BUILDER_READ_FIRST) return;
    b.gpu = &TheGpu();
    b.touchesBuilder = use == BUILDER_RESET_FIRST;
    // Without builder commands there is nothing to record: `gpu` is set but the runs stay empty,
    // and DrawBuilt draws nothing.
    if (!b.touchesBuilder) return;
    std::vector<GpuVertexNormal> vertices;
    CMeshSink sink(vertices, b);
    // For the length of the replay, finished primitives go to the local sink instead of the
    // previous one. The old sink must be back before this function returns, as `sink` refers to
    // local vertices.
    IPrimitiveSink* old = SetPrimitiveSink(&sink);
    Replay(m, 0, 0, 0, -1);
    SetPrimitiveSink(old);
    // Taken straight after the replay, before other drawing can alter the builder. The vertices
    // are copied because the builder goes on to be used by others.
    RPrimitiveBuilderState tail = Primitive3DState();
    b.tailKind = tail.kind;
    b.tail.assign(tail.vertices, tail.vertices + tail.count);
    if (!vertices.empty()) b.mesh = TheGpu().CreateMesh(vertices.data(), int32_t(vertices.size()));
    if (!vertices.empty() && !b.mesh) b.gpu = nullptr;  // no room on the device: replay
}

// The mesh was built at offset 0, so the offset goes into the world matrix, ahead of the world
// transform already set. The saved copy is put back afterwards, and a zero offset leaves the world
// alone.
void DrawBuilt(const RModelMesh& b, double x, double y, double z, int32_t tex) {
    const RMatrix world = D().world;
    const bool moved = x != 0 || y != 0 || z != 0;
    if (moved) SetWorld(MatrixMultiply(MatrixTranslation(x, y, z), world));
    for (const RModelMesh::RRun& run : b.runs) {
        Prepare3DDraw(tex, run.inShape);
        TheGpu().DrawMesh(b.mesh, run.kind, run.first, run.count);
    }
    if (moved) SetWorld(world);
    if (!b.touchesBuilder) return;
    // The builder as replaying would have left it.
    Primitive3DBegin(b.tailKind, tex);
    // Copied by value: the stored tail has to stay at offset 0 for the next draw. Here the offset
    // is added to the positions themselves, as the world matrix has already been restored.
    for (GpuVertexNormal v : b.tail) {
        v.x = float(x + double(v.x));
        v.y = float(y + double(v.y));
        v.z = float(z + double(v.z));
        Primitive3DVertex(v);
    }
}

}  // namespace

// Scans from 0, so with models 0, 1 and 2 and 1 destroyed, the next id is 1 again.
int32_t ModelCreate() {
    auto& models = Models();
    size_t i = 0;
    while (i < models.size() && models[i]) ++i;
    if (i == models.size()) models.emplace_back();
    models[i] = std::make_unique<C3D_Model>();
    return int32_t(i);
}

C3D_Model* ModelGet(int32_t id) {
    auto& models = Models();
    return id >= 0 && size_t(id) < models.size() ? models[size_t(id)].get() : nullptr;
}

// The device mesh goes first, since the record holding its handle dies with the model. The slot
// itself stays, so the other ids do not shift.
void ModelDestroy(int32_t id) {
    C3D_Model* m = ModelGet(id);
    if (!m) return;
    FreeMesh(m->built);
    Models()[size_t(id)].reset();
}

// The device mesh is left in place; the next Build or ModelDestroy frees it.
void ModelClear(int32_t id) {
    C3D_Model* m = ModelGet(id);
    if (!m) return;
    m->commands.clear();
    m->changed = true;
}

void ModelAdd(int32_t id, int32_t kind, std::initializer_list<double> values) {
    C3D_Model* m = ModelGet(id);
    if (!m) return;
    RModelCommand c;
    c.kind = kind;
    size_t i = 0;
    // Values past the tenth are dropped, as a command has room for ten.
    for (double v : values)
        if (i < 10) c.value[i++] = v;
    m->commands.push_back(c);
    m->changed = true;
}

void ModelDraw(int32_t id, double x, double y, double z, int32_t texture) {
    C3D_Model* m = ModelGet(id);
    if (!m || m->commands.empty()) return;
    const uint32_t argb = DrawColourArgb();
    RModelMesh& b = m->built;
    // A changed model gets a fresh allowance of colour rebuilds.
    if (m->changed) m->colourRebuilds = 0;
    // A null `gpu` marks a model to be replayed, so it is not compared with the current device;
    // otherwise such a model would be rebuilt at every draw.
    const bool stale =
        m->changed || b.generation != DeviceGeneration() || (b.gpu && b.gpu != &TheGpu());
    if (!stale && b.argb != argb) {
        // Drawn in ever other colours: replaying costs less than rebuilding.
        if (++m->colourRebuilds > kColourRebuilds) {
            Replay(*m, x, y, z, texture);
            return;
        }
    }
    if (stale || b.argb != argb) Build(*m, argb);
    if (b.gpu)
        DrawBuilt(b, x, y, z, texture);
    else
        Replay(*m, x, y, z, texture);
}

// --- files

namespace {

// Four decimals; exponent notation (ten significant digits) when more than
// ten digits stand before the point once rounded.
void AppendValue(std::string& out, double v) {
    char buf[400];  // the longest fixed form: 309 digits, sign, point, decimals
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    std::string_view text(buf, size_t(r.ptr - buf));
    const size_t point = text.find('.');
    // The sign is not counted as a digit. The test runs on the rounded text: 9999999999.99999
    // becomes 10000000000.0000, which has eleven digits, and is written as 1.000000000E+10.
    // Infinity and NaN have no point and skip this.
    if (point != std::string_view::npos && point - (text[0] == '-') > 10) {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 9);
        text = std::string_view(buf, size_t(r.ptr - buf));
    }
    if (text == "-0.0000") text = "0.0000";  // no negative zero
    out += ' ';
    for (char ch : text) out += ch == 'e' ? 'E' : ch;
}

// Numbers separated by white space, as a text reader reads them.
class CNumberReader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit CNumberReader(std::string_view text) : m_text(text) {}

    template <typename T>
    bool Next(T& out) {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
        size_t end = m_pos;
        while (end < m_text.size() && !IsSpace(m_text[end])) ++end;
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + end;
        // std::from_chars does not accept a leading plus sign.
        if (first < last && *first == '+') ++first;
        auto r = std::from_chars(first, last, out);
        // The position moves past the token even when it is no number.
        m_pos = end;
        // The whole token must be used up: "12x" fails, as does "1.5" read as an integer, and an
        // empty token at the end of the text.
        return first < last && r.ec == std::errc() && r.ptr == last;
    }
    // Next stops right after its token, before the line break, so this drops whatever else stands
    // on that line.
    void SkipLine() {
        size_t lf = m_text.find('\n', m_pos);
        m_pos = lf == std::string_view::npos ? m_text.size() : lf + 1;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

// All ten values are written whatever the kind, which is what ModelParse expects. Fixed notation
// keeps four decimals, so 0.00001 comes back as 0.
std::string ModelText(const std::vector<RModelCommand>& commands) {
    std::string out = "100\r\n" + std::to_string(commands.size()) + "\r\n";
    for (const RModelCommand& c : commands) {
        out += std::to_string(c.kind);
        for (double v : c.value) AppendValue(out, v);
        out += "\r\n";
    }
    return out;
}

bool ModelParse(std::string_view text, std::vector<RModelCommand>& out) {
    out.clear();
    CNumberReader in(text);
    int32_t format = 0, count = 0;
    if (!in.Next(format) || format != 100) return false;
    in.SkipLine();
    if (!in.Next(count)) return false;
    in.SkipLine();
    // Grows while reading: the count alone never decides an allocation.
    std::vector<RModelCommand> commands;
    // A count of zero or less gives an empty list and success. Lines after the last counted
    // command are ignored.
    for (int32_t i = 0; i < count; ++i) {
        RModelCommand c;
        // The kind is not checked against the known ones; ReplayShape passes over those it does
        // not know.
        if (!in.Next(c.kind)) return false;
        for (double& v : c.value)
            if (!in.Next(v)) return false;
        in.SkipLine();
        commands.push_back(c);
    }
    out = std::move(commands);
    return true;
}

void ModelSave(int32_t id, std::string_view path) {
    const C3D_Model* m = ModelGet(id);
    if (!m) return;
    const std::string text = ModelText(m->commands);
    files::WriteWholeFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Clearing first leaves the model empty if reading or parsing fails. It also sets `changed`, which
// makes the next draw rebuild from the loaded commands.
void ModelLoad(int32_t id, std::string_view path) {
    C3D_Model* m = ModelGet(id);
    if (!m) return;
    ModelClear(id);
    std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(path);
    if (!bytes) return;
    std::vector<RModelCommand> commands;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (ModelParse(text, commands)) m->commands = std::move(commands);
}

}  // namespace qr
