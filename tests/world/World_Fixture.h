// A small game built in memory for the world's tests: sprites, objects whose
// events run QSL code, and rooms; errors are recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "world/Instance_Class.h"

namespace qr::test {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A sprite of `images` sub-images of w x h with its box and origin.
    int32_t AddSprite(int32_t images, int32_t w, int32_t h, int32_t xorig, int32_t yorig);
    int32_t AddObject(const std::string& name, int32_t sprite = -1, int32_t parent = -1);
    /// Gives `object` an event running `code`.
    void AddCode(int32_t object, int32_t type, int32_t number, const std::string& code);
    int32_t AddRoom(const std::string& name, std::vector<RRoomInstance> instances = {});
    /// Starts the game in the first room (listeners built, create events run).
    void Start();
    /// Runs `code` for `self` (a temporary instance when null); false on a run-time error.
    bool Run(const std::string& code, CInstance* self = nullptr);
    /// The value of an expression for `self`.
    RValue Eval(const std::string& expression, CInstance* self = nullptr);

    /// Texts of the errors shown since the test began, without their headings.
    static std::vector<std::string>& Errors();
    /// What the tests' own function log(text) received.
    static std::vector<std::string>& Log();
};

std::vector<std::string>& WorldTest_Errors();
std::vector<std::string>& WorldTest_Log();

}  // namespace qr::test
