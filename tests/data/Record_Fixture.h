// Small filled records of every kind, shared by the round-trip and whole-game tests.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "data/Game_Data.h"

namespace qr::test {

/// A w x h image whose pixel bytes count up from `seed`.
TBitmap32 MakeImage(int32_t w, int32_t h, uint8_t seed);
/// A w x h mask with cell (x, y) set where (x + y) % 3 == 0, and the given box.
TMask MakeMask(int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom);

CSound MakeSound();
CSprite MakeSprite();
CBackground MakeBackground();
CPath MakePath();
CScript MakeScript();
CFont MakeFont();
CTimeLine MakeTimeLine();
CObject MakeObject();
CRoom MakeRoom();
CTrigger MakeTrigger();
CExtensionPackage MakePackage();

/// A game holding records of every kind, empty slots among them.
RGameData MakeGame();

/// The bytes `Write` gives for a record.
template <class T>
std::vector<uint8_t> Written(const T& record) {
    CStream s;
    record.Write(s);
    return s.Bytes();
}

/// The record that reading `record`'s bytes gives; the read must succeed.
template <class T>
T ReadBack(const T& record) {
    CStream s(Written(record));
    T out;
    EXPECT_TRUE(out.Read(s));
    return out;
}

}  // namespace qr::test
