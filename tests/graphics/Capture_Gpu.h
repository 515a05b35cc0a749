// A device for tests that keeps what reaches it: the vertices of every lit
// primitive, and the meshes made and drawn. Everything else goes on to a
// recording device.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics_Device.h"
#include "platform/Platform_Gpu.h"

namespace qr {

// Remembers the last texture, states and world matrix set, and copies the relevant ones into each
// lit or mesh draw, so a test can check the state a draw was issued under. The texture, lit, mesh
// and light definition calls end here, while the matrices and states are kept and also passed on
// to m_rec. A setter must therefore run before the draw that is meant to see it. CCaptureScope
// installs one of these and puts the former device back when the scope ends.
class CCaptureGpu final : public Gpu {
public:
    // A snapshot of one DrawLit call: texture and wrap are the values in force at that moment, so
    // later setter calls leave it unchanged.
    struct RLit {
        EGpuPrimitive kind;
        std::vector<GpuVertexNormal> v;
        GpuTexture texture;
        bool wrap;
    };
    std::vector<RLit> lit;
    std::vector<std::string> meshCalls;  ///< "create N", "draw KIND FIRST COUNT", "free"

    const char* BackendName() const override { return "capture"; }
    int32_t MaxTextureSize() const override { return m_rec->MaxTextureSize(); }
    // A refused request counts as a reset too, but stops at the && and never reaches the recorder.
    // Only requests with depth are refused, so a caller can still fall back to a buffer without
    // one.
    bool ResetBackBuffer(int32_t w, int32_t h, bool depth) override {
        ++resets;
        return !(depth && refuseDepth) && m_rec->ResetBackBuffer(w, h, depth);
    }
    int resets = 0;
    bool refuseDepth = false;  ///< a device that cannot have a depth buffer
    GpuTexture CreateTexture(int32_t w, int32_t h, bool rt) override {
        return m_rec->CreateTexture(w, h, rt);
    }
    void FreeTexture(GpuTexture t) override { m_rec->FreeTexture(t); }
    bool UploadTexture(GpuTexture t, int32_t w, int32_t h, const uint8_t* p) override {
        return m_rec->UploadTexture(t, w, h, p);
    }
    void SetTarget(GpuTexture t) override { m_rec->SetTarget(t); }
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
        m_rec->SetViewport(x, y, w, h);
    }
    void SetTransforms(const float* w, const float* v, const float* p) override {
        std::copy(w, w + 16, world.m);
        m_rec->SetTransforms(w, v, p);
    }
    void SetStates(const GpuStates& s) override {
        m_states = s;
        m_rec->SetStates(s);
    }
    void SetTexture(GpuTexture t) override { m_texture = t; }
    void Draw(EGpuPrimitive k, const GpuVertex* v, int32_t n) override { m_rec->Draw(k, v, n); }
    void DrawQuad(const GpuVertex* c) override { m_rec->DrawQuad(c); }
    // Copies the n vertices, because the caller may reuse its buffer for the next primitive.
    void DrawLit(EGpuPrimitive kind, const GpuVertexNormal* v, int32_t n) override {
        lit.push_back({kind, std::vector<GpuVertexNormal>(v, v + n), m_texture, m_states.wrap});
    }
    // Handles start at 1, since the counter is raised before it is returned. Only the newest
    // mesh's vertices are kept.
    GpuMesh CreateMesh(const GpuVertexNormal* v, int32_t n) override {
        meshCalls.push_back("create " + std::to_string(n));
        meshVertices.assign(v, v + n);
        return ++m_meshes;
    }
    void FreeMesh(GpuMesh) override { meshCalls.push_back("free"); }
    // Logs the kind as its number: kind 4, first 0 and 36 vertices with wrap on give "draw 4 0 36
    // wrap".
    void DrawMesh(GpuMesh, EGpuPrimitive kind, int32_t first, int32_t n) override {
        meshCalls.push_back("draw " + std::to_string(int(kind)) + " " + std::to_string(first) +
                            " " + std::to_string(n) + (m_states.wrap ? " wrap" : ""));
        meshWorld = world;
    }
    // An index outside 0 to kGpuLights - 1 is ignored, which keeps the array access in bounds.
    void SetLight(int32_t i, const GpuLight& l) override {
        if (i >= 0 && i < kGpuLights) lights[size_t(i)] = l;
    }
    std::array<GpuLight, kGpuLights> lights{};
    void EnableLight(int32_t i, bool on) override { m_rec->EnableLight(i, on); }
    void SetAmbient(uint32_t argb) override { m_rec->SetAmbient(argb); }
    void Clear(uint32_t argb, bool c, bool d) override { m_rec->Clear(argb, c, d); }
    bool ReadPixels(GpuTexture t, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* p) override {
        return m_rec->ReadPixels(t, x, y, w, h, p);
    }
    void CopyRect(GpuTexture s, int32_t sx, int32_t sy, int32_t w, int32_t h, GpuTexture d,
                  int32_t dx, int32_t dy) override {
        m_rec->CopyRect(s, sx, sy, w, h, d, dx, dy);
    }
    void Present(int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                 uint32_t c) override {
        m_rec->Present(sw, sh, dx, dy, dw, dh, c);
    }
    void PresentOverlay(const uint8_t* p, int32_t x, int32_t y, int32_t w, int32_t h) override {
        m_rec->PresentOverlay(p, x, y, w, h);
    }
    bool ReadPresented(int32_t& w, int32_t& h, std::vector<uint8_t>& p) override {
        return m_rec->ReadPresented(w, h, p);
    }
    void KeepPresented(bool on) override { m_rec->KeepPresented(on); }
    void Flush() override {}

    RMatrix world = kIdentityMatrix;      ///< the world transform in force
    RMatrix meshWorld = kIdentityMatrix;  ///< the one the last mesh was drawn with
    std::vector<GpuVertexNormal> meshVertices;

private:
    std::unique_ptr<Gpu> m_rec = MakeRecordingGpu();
    GpuStates m_states;
    GpuTexture m_texture = 0;
    GpuMesh m_meshes = 0;
};

/// Installs a capture device for the scope of a test.
class CCaptureScope {
public:
    // The flag is saved before the swap, and the raw pointer is taken before the move, which
    // leaves gpu empty.
    CCaptureScope() : m_exists(D().exists) {
        auto gpu = std::make_unique<CCaptureGpu>();
        capture = gpu.get();
        m_old = SwapGpu(std::move(gpu));
    }
    // Puts the old device back before the flag, so the saved value of exists is the one that
    // remains.
    ~CCaptureScope() {
        SwapGpu(std::move(m_old));
        D().exists = m_exists;
    }
    // Not owned here: the pointer is for use only while the scope lives.
    CCaptureGpu* capture;

private:
    bool m_exists;
    std::unique_ptr<Gpu> m_old;
};

}  // namespace qr
