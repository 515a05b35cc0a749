// Models: the file's text byte for byte, reading bad files, and drawing from
// a device mesh built once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Capture_Gpu.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Model.h"

namespace qr {
namespace {

// Values fill the slots from the front and the rest stay as the new command holds them, which the
// expected text shows as zeros. Nothing checks the list's length, so a caller passes at most the
// ten values a command has.
RModelCommand Command(int32_t kind, std::initializer_list<double> values) {
    RModelCommand c;
    c.kind = kind;
    size_t i = 0;
    for (double v : values) c.value[i++] = v;
    return c;
}

// The sign goes when a value rounds to zero, so -0.00001 prints as 0.0000. Ten digits before the
// point still print plainly. 9999999999.99995 carries over to eleven digits when rounded, so it
// takes the exponent form although it is below 1e10.
TEST(ModelFileTest, TextHasFourDecimalsAndExponentsForHugeValues) {
    const std::vector<RModelCommand> commands = {
        // 0.00015 is stored a little below itself: it rounds down.
        Command(MODEL_BLOCK, {0, -0.25, 1.23456, 16711680, -0.00001, 0.00005, 0.00015}),
        Command(MODEL_VERTEX, {12345678901.0, -9999999999.0, 1e300, 9999999999.99995}),
    };
    EXPECT_EQ(ModelText(commands),
              "100\r\n2\r\n"
              "10 0.0000 -0.2500 1.2346 16711680.0000 0.0000 0.0001 0.0001 0.0000 0.0000 0.0000\r\n"
              "2 1.234567890E+10 -9999999999.0000 1.000000000E+300 1.000000000E+10 0.0000 0.0000 "
              "0.0000 0.0000 0.0000 0.0000\r\n");
    // Reading back gives what the text holds, not what was written: 1.23456 returns as 1.2346, and
    // 12345678901 loses its last digit because the exponent form keeps nine decimals.
    std::vector<RModelCommand> back;
    ASSERT_TRUE(ModelParse(ModelText(commands), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].value[2], 1.2346);
    EXPECT_EQ(back[1].value[0], 12345678900.0);
}

TEST(ModelFileTest, BadFilesGiveNothing) {
    // The last row holds two rules: the extra 7 7 after ten values are skipped up to the line's
    // end, while a command short of values goes on reading on the next line. A count of zero or
    // less is a valid, empty model.
    const struct {
        const char* what;
        std::string text;
        bool ok;
        size_t commands;
    } rows[] = {
        {"empty", "", false, 0},
        {"format 99", "99\r\n1\r\n10 0 0 0 1 1 1 1 1 0 0\r\n", false, 0},
        {"no count", "100\r\n", false, 0},
        {"truncated", "100\r\n2\r\n10 0 0 0 1 1 1 1 1 0 0\r\n", false, 0},
        {"a huge count", "100\r\n2147483647\r\n1 0 0 0 0 0 0 0 0 0 0\r\n", false, 0},
        {"a word", "100\r\n1\r\n10 0 0 0 1 1 1 x 1 0 0\r\n", false, 0},
        {"a real kind", "100\r\n1\r\n10.5 0 0 0 1 1 1 1 1 0 0\r\n", false, 0},
        {"no commands", "100\r\n0\r\n", true, 0},
        {"a negative count", "100\r\n-3\r\n", true, 0},
        {"LF lines, extras on a line, values across lines",
         "100\n2\n10 0 0 0 1 1 1 1 1 0 0 7 7\n1 0 0\n0 0 0 0 0 0 0 0\n", true, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Starting with three commands shows that a failed read empties the list and a good one
        // replaces it instead of appending.
        std::vector<RModelCommand> out(3);
        EXPECT_EQ(ModelParse(r.text, out), r.ok);
        EXPECT_EQ(out.size(), r.commands);
    }
}

TEST(ModelFileTest, SavedAndLoadedModelsKeepTheirCommandsRounded) {
    const std::string dir = testing::TempDir() + "qr_model_test";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/block.d3d", bad = dir + "/missing.d3d";
    int32_t a = ModelCreate(), b = ModelCreate();
    ModelAdd(a, MODEL_BLOCK, {0, 0, 0, 1.23456, 2, 3, 1, 1});
    ModelSave(a, path);
    // The floor must be gone after the load, so the single command found below can only come from
    // the file.
    ModelAdd(b, MODEL_FLOOR, {});
    ModelLoad(b, path);
    ASSERT_EQ(ModelGet(b)->commands.size(), 1u);
    EXPECT_EQ(ModelGet(b)->commands[0], Command(MODEL_BLOCK, {0, 0, 0, 1.2346, 2, 3, 1, 1}));
    // A file that cannot be read leaves the model empty; the block loaded before does not survive.
    ModelLoad(b, bad);
    EXPECT_TRUE(ModelGet(b)->commands.empty());
    ModelDestroy(a);
    ModelDestroy(b);
    std::filesystem::remove_all(dir);
}

class ModelDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Colour and alpha outlive a test, and vertices without their own colour take them, so
        // each test starts from opaque white.
        DrawSetColor(0xFFFFFF);
        DrawSetAlpha(1);
        id = ModelCreate();
    }
    void TearDown() override { ModelDestroy(id); }
    // As a member it is in place before SetUp and goes only after TearDown, so the mesh calls of
    // creating and destroying the model also reach the capture.
    CCaptureScope scope;
    int32_t id = -1;
    // The log of mesh calls in order: "create" with the vertex count, "draw" with the kind, first
    // vertex, vertex count and "wrap" if the texture repeats, and "free".
    std::vector<std::string>& Calls() { return scope.capture->meshCalls; }
};

TEST_F(ModelDrawTest, GeometryIsBuiltOnceAndDrawnAtTheOffset) {
    ModelAdd(id, MODEL_PRIMITIVE_BEGIN, {GPU_TRIANGLE_STRIP});
    // The corners come out as (0,0), (1,0), (0,1), (1,1), the zigzag order a strip needs.
    for (int i = 0; i < 4; ++i) ModelAdd(id, MODEL_VERTEX, {double(i & 1), double(i / 2), 0});
    ModelAdd(id, MODEL_PRIMITIVE_END, {});
    ModelAdd(id, MODEL_BLOCK, {0, 0, 0, 1, 1, 1, 1, 1});
    ModelDraw(id, 0, 0, 0, -1);
    ModelDraw(id, 5, 6, 7, -1);
    // 2 strip triangles, 6 faces x 2 triangles; the strip keeps the texture
    // setting, the block repeats.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create 42", "draw 4 0 6", "draw 4 6 36 wrap",
                                                 "draw 4 0 6", "draw 4 6 36 wrap"}));
    // The offset travels in the world matrix and not in the vertices, which is why two draws at
    // different places share one mesh of 6 + 36 = 42 vertices.
    EXPECT_EQ(scope.capture->meshWorld, MatrixTranslation(5, 6, 7));
    EXPECT_EQ(scope.capture->world, kIdentityMatrix);  // restored after the draw
    EXPECT_TRUE(scope.capture->lit.empty());

    // The builder is left as replaying leaves it: the block's last face, moved.
    Primitive3DEnd();
    ASSERT_EQ(scope.capture->lit.size(), 1u);
    EXPECT_EQ(scope.capture->lit[0].v[0].x, 5);
    EXPECT_EQ(scope.capture->lit[0].v[2].z, 8);

    Calls().clear();
    DrawSetColor(0x00FF00);  // vertices without a colour take the new one
    ModelDraw(id, 0, 0, 0, -1);
    // A change: the end draws the block's last face once more.
    ModelAdd(id, MODEL_PRIMITIVE_END, {});
    ModelDraw(id, 0, 0, 0, -1);
    // Both the new colour and the added command free the mesh and build another. The added end
    // brings 6 vertices, making 48, and draws them without wrap because it follows the model's
    // texture setting, not the block's.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"free", "create 42", "draw 4 0 6",
                                                 "draw 4 6 36 wrap", "free", "create 48",
                                                 "draw 4 0 6", "draw 4 6 36 wrap", "draw 4 42 6"}));
    EXPECT_EQ(scope.capture->meshVertices[0].colour, 0xFF00FF00u);
}

TEST_F(ModelDrawTest, AModelDrawnInEverOtherColoursIsReplayed) {
    ModelAdd(id, MODEL_FLOOR, {0, 0, 0, 1, 1, 0, 1, 1});
    // Colour 0 builds the mesh, 1 to 4 rebuild it, and 5 and 6 are replayed through the builder,
    // which leaves two lit batches.
    for (int32_t c = 0; c < 7; ++c) {
        DrawSetColor(c);
        ModelDraw(id, 0, 0, 0, -1);
    }
    // The first build and four rebuilds; then replaying, in the right colour.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "create 6"), 5);
    ASSERT_EQ(scope.capture->lit.size(), 2u);
    // The drawing colour keeps red in its low byte and the vertex in its third, so 6 becomes
    // 0xFF060000.
    EXPECT_EQ(scope.capture->lit[1].v[0].colour, 0xFF060000u);
    ModelAdd(id, MODEL_PRIMITIVE_END, {});  // a change: built again
    ModelDraw(id, 0, 0, 0, -1);
    // The change lets the model have a mesh again: 6 vertices for the floor and 6 for its face
    // drawn once more by the end.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "create 12"), 1);
}

TEST_F(ModelDrawTest, AVertexBeforeAnyBeginContinuesTheBuilder) {
    // Two vertices wait in the builder, so the model's own vertex completes the triangle. The
    // result depends on what was there before the draw, so no mesh can stand for it.
    Primitive3DBegin(GPU_TRIANGLE_LIST, -1);
    Primitive3DVertex({});
    Primitive3DVertex({});
    ModelAdd(id, MODEL_VERTEX, {1, 2, 3});
    ModelAdd(id, MODEL_PRIMITIVE_END, {});
    ModelDraw(id, 10, 0, 0, -1);
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(scope.capture->lit.size(), 1u);
    EXPECT_EQ(scope.capture->lit[0].v.size(), 3u);
    // The draw's offset moves the model's vertex, 1 + 10 = 11.
    EXPECT_EQ(scope.capture->lit[0].v[2].x, 11);
}

TEST_F(ModelDrawTest, CommandsOfUnknownKindsLeaveTheBuilderAlone) {
    ModelAdd(id, 99, {1, 2, 3});
    Primitive3DBegin(GPU_POINT_LIST, -1);
    Primitive3DVertex({});
    ModelDraw(id, 0, 0, 0, -1);  // built here, with a point in the builder
    // Beginning anew discards the waiting point. Had the first draw kept the builder's state with
    // the model, the second would put the point back over these three vertices.
    Primitive3DBegin(GPU_TRIANGLE_LIST, -1);
    for (int i = 0; i < 3; ++i) Primitive3DVertex({});
    ModelDraw(id, 0, 0, 0, -1);
    Primitive3DEnd();
    ASSERT_EQ(scope.capture->lit.size(), 1u);
    EXPECT_EQ(scope.capture->lit[0].kind, GPU_TRIANGLE_LIST);
}

TEST_F(ModelDrawTest, InvalidIdsDoNothingAndFreedSlotsAreReused) {
    // One id below the range, one just past the only live model and one far beyond the table.
    for (int32_t bad : {-1, id + 1, 1 << 30}) {
        ModelAdd(bad, MODEL_BLOCK, {});
        ModelDraw(bad, 0, 0, 0, -1);
        ModelClear(bad);
        ModelDestroy(bad);
        EXPECT_EQ(ModelGet(bad), nullptr);
    }
    ModelDestroy(id);
    ModelDraw(id, 0, 0, 0, -1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(scope.capture->lit.empty());
    // Taking the slot again also gives TearDown a live model to destroy.
    EXPECT_EQ(ModelCreate(), id);
}

}  // namespace
}  // namespace qr
