// The recording device: every call becomes one line of a log; nothing is
// drawn, and read-back gives black, opaque pixels.
#include <algorithm>
#include <map>

#include "platform/Platform_Gpu.h"

namespace qr {

namespace {

// Stands in for a graphics device by appending text lines to a log that RecordedGpuCalls hands
// out. Textures and meshes exist only as a handle with a size or vertex count, kept in two maps so
// that uploads, mesh draws and frees can be checked; a refused call leaves no line. Present
// remembers the size it was given, and ReadPresented later answers with a blank picture of that
// size.
class RecordingGpu final : public Gpu {
public:
    const char* BackendName() const override { return "recording"; }
    int32_t MaxTextureSize() const override { return 4096; }

    bool ResetBackBuffer(int32_t w, int32_t h, bool depth) override {
        m_backW = w;
        m_backH = h;
        return Log("ResetBackBuffer " + Size(w, h) + (depth ? " depth" : ""));
    }
    GpuTexture CreateTexture(int32_t w, int32_t h, bool renderTarget) override {
        // Sides from 1 to 4096 are accepted. A refusal returns 0 and uses up no handle.
        if (w < 1 || h < 1 || w > MaxTextureSize() || h > MaxTextureSize()) return 0;
        // Incrementing first makes 1 the first handle, so 0 can mean failure. Freed numbers are
        // not handed out again, so a number in the log keeps meaning the same texture.
        m_sizes[++m_next] = {w, h};
        Log("CreateTexture " + std::to_string(m_next) + " " + Size(w, h) +
            (renderTarget ? " target" : ""));
        return m_next;
    }
    void FreeTexture(GpuTexture t) override {
        // The erase count is 0 for an unknown or already freed handle, so only a real release is
        // logged.
        if (m_sizes.erase(t)) Log("FreeTexture " + std::to_string(t));
    }
    bool UploadTexture(GpuTexture t, int32_t w, int32_t h, const uint8_t*) override {
        auto it = m_sizes.find(t);
        // An upload may be smaller than its texture: one of 64x64 takes 32x16 but refuses 65x10.
        if (it == m_sizes.end() || w > it->second.first || h > it->second.second) return false;
        return Log("UploadTexture " + std::to_string(t) + " " + Size(w, h));
    }
    void SetTarget(GpuTexture t) override { Log("SetTarget " + std::to_string(t)); }
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
        Log("SetViewport " + std::to_string(x) + " " + std::to_string(y) + " " + Size(w, h));
    }
    void SetTransforms(const float*, const float*, const float*) override { Log("SetTransforms"); }
    void SetStates(const GpuStates& s) override {
        Log("SetStates blend " + std::to_string(s.blendSrc) + " " + std::to_string(s.blendDst));
    }
    void SetTexture(GpuTexture t) override { Log("SetTexture " + std::to_string(t)); }
    void Draw(EGpuPrimitive kind, const GpuVertex*, int32_t count) override {
        Log("Draw " + std::to_string(int(kind)) + " " + std::to_string(count));
    }
    void DrawQuad(const GpuVertex*) override { Log("DrawQuad"); }
    void DrawLit(EGpuPrimitive kind, const GpuVertexNormal*, int32_t count) override {
        Log("DrawLit " + std::to_string(int(kind)) + " " + std::to_string(count));
    }
    GpuMesh CreateMesh(const GpuVertexNormal*, int32_t count) override {
        // An empty mesh is refused with 0, so a stored count is at least 1.
        if (count < 1) return 0;
        m_meshes[++m_nextMesh] = count;
        Log("CreateMesh " + std::to_string(m_nextMesh) + " " + std::to_string(count));
        return m_nextMesh;
    }
    void FreeMesh(GpuMesh mesh) override {
        if (m_meshes.erase(mesh)) Log("FreeMesh " + std::to_string(mesh));
    }
    void DrawMesh(GpuMesh mesh, EGpuPrimitive kind, int32_t first, int32_t count) override {
        auto it = m_meshes.find(mesh);
        // The range must lie inside the mesh: with 6 vertices, first 4 and count 2 pass, but count
        // 3 does not. Subtracting from the stored count cannot overflow once first is known not to
        // be negative, whereas first + count could.
        if (it == m_meshes.end() || first < 0 || count < 1 || count > it->second - first) return;
        Log("DrawMesh " + std::to_string(mesh) + " " + std::to_string(int(kind)) + " " +
            std::to_string(first) + " " + std::to_string(count));
    }
    void SetLight(int32_t index, const GpuLight& l) override {
        Log("SetLight " + std::to_string(index) + (l.point ? " point" : " direction"));
    }
    void EnableLight(int32_t index, bool on) override {
        Log("EnableLight " + std::to_string(index) + (on ? " on" : " off"));
    }
    void SetAmbient(uint32_t argb) override { Log("SetAmbient " + std::to_string(argb)); }
    void Clear(uint32_t argb, bool colour, bool depth) override {
        Log("Clear " + std::to_string(argb) + (colour ? " colour" : "") + (depth ? " depth" : ""));
    }
    bool ReadPixels(GpuTexture, int32_t, int32_t, int32_t w, int32_t h, uint8_t* bgra) override {
        // Reading back adds no line to the log. The caller's buffer must hold four bytes for each
        // of the w * h pixels.
        Blank(bgra, size_t(w) * size_t(h));
        return true;
    }
    void CopyRect(GpuTexture src, int32_t, int32_t, int32_t w, int32_t h, GpuTexture dst, int32_t,
                  int32_t) override {
        Log("CopyRect " + std::to_string(src) + " " + std::to_string(dst) + " " + Size(w, h));
    }
    void Present(int32_t srcW, int32_t srcH, int32_t, int32_t, int32_t, int32_t,
                 uint32_t) override {
        // The source size is kept, not that of the destination, and ReadPresented reports it.
        m_shownW = srcW;
        m_shownH = srcH;
        Log("Present " + Size(srcW, srcH));
    }
    // The log names the range of alpha asked for when the pixels are not all opaque.
    void PresentOverlay(const uint8_t* bgra, int32_t x, int32_t y, int32_t w, int32_t h) override {
        std::string line =
            "PresentOverlay " + std::to_string(x) + " " + std::to_string(y) + " " + Size(w, h);
        // Starting from the opposite extremes lets the first pixel set both. If the overlay is
        // empty the loop never reads bgra, low stays 255 and no range is added.
        uint8_t low = 255, high = 0;
        for (size_t i = 0; w > 0 && h > 0 && i < size_t(w) * size_t(h); ++i) {
            low = std::min(low, bgra[i * 4 + 3]);
            high = std::max(high, bgra[i * 4 + 3]);
        }
        // Alphas of 0, 128 and 255 give " alpha 0..255"; a uniform 128 gives " alpha 128..128".
        if (low < 255) line += " alpha " + std::to_string(low) + ".." + std::to_string(high);
        Log(line);
    }
    bool ReadPresented(int32_t& w, int32_t& h, std::vector<uint8_t>& bgra) override {
        // Until something with a positive size has been presented there is no picture, and the
        // caller's arguments stay untouched.
        if (m_shownW < 1 || m_shownH < 1) return false;
        w = m_shownW;
        h = m_shownH;
        bgra.resize(size_t(w) * size_t(h) * 4);
        Blank(bgra.data(), size_t(w) * size_t(h));
        return true;
    }
    void KeepPresented(bool) override {}
    void Flush() override {}

    // In call order, and never cleared here, so it grows for as long as the device lives.
    std::vector<std::string> log;

private:
    // The constant true lets calls that report success log and return in one statement.
    bool Log(std::string line) {
        log.push_back(std::move(line));
        return true;
    }
    static std::string Size(int32_t w, int32_t h) {
        return std::to_string(w) + "x" + std::to_string(h);
    }
    static void Blank(uint8_t* bgra, size_t pixels) {
        for (size_t i = 0; i < pixels; ++i) {
            bgra[i * 4] = bgra[i * 4 + 1] = bgra[i * 4 + 2] = 0;
            bgra[i * 4 + 3] = 255;
        }
    }

    std::map<GpuTexture, std::pair<int32_t, int32_t>> m_sizes;
    GpuTexture m_next = 0;
    std::map<GpuMesh, int32_t> m_meshes;
    GpuMesh m_nextMesh = 0;
    int32_t m_backW = 0, m_backH = 0, m_shownW = 0, m_shownH = 0;
};

}  // namespace

std::unique_ptr<Gpu> MakeRecordingGpu() {
    return std::make_unique<RecordingGpu>();
}

// The reference points into the device itself: it is valid only while the device lives, and later
// calls add to the same list. Any other kind of device gets a shared empty list, so the caller
// needs no check.
const std::vector<std::string>& RecordedGpuCalls(const Gpu& gpu) {
    static const std::vector<std::string> none;
    auto* rec = dynamic_cast<const RecordingGpu*>(&gpu);
    return rec ? rec->log : none;
}

}  // namespace qr
