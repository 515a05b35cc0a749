// The high-score table's storage, insertion and window.
#include "library/Run_Score.h"

#include "data/Game_Data.h"
#include "graphics/Graphics_Font.h"
#include "library/Dialog_Message.h"
#include "platform/Platform_Registry.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Ranks count from 1 to 10 in the registry value names and in `place`, while the row loops count
// from 0 and add 1.
constexpr int32_t kRanks = 10;
constexpr size_t kScoreBytes = 16;

// x mod 256 in 0..255, whatever the sign of x.
uint8_t Wrap256(int64_t x) {
    // In C++ the remainder takes the sign of x, so -3 % 256 is -3; adding 256 and reducing again
    // gives 253, while 253 stays 253.
    return uint8_t(((x % 256) + 256) % 256);
}

std::string ScoreKey() {
    return "\\Software\\Quillon\\Scores\\" + std::to_string(Game().gameId);
}

std::string RankName(int32_t place) {
    return "Rank" + std::to_string(place);
}

void WriteRank(int32_t place, const RScoreRow& row) {
    TheRegistry().WriteValue(
        REGROOT_CURRENT_USER, ScoreKey(), RankName(place),
        RegistryValue::String(EncodeScoreEntry(row.name, row.score, Game().gameId)));
}

}  // namespace

std::string EncodeScoreEntry(std::string_view name, int32_t score, int32_t gameId) {
    name = name.substr(0, kScoreNameLimit);
    // The fill byte gives bytes 4..15 the score's sign; the two loops below overwrite bytes 0..3
    // and the name's part.
    std::string block(kScoreBytes + name.size(), score < 0 ? '\xFF' : '\0');
    const uint32_t bits = uint32_t(score);
    for (size_t k = 0; k < 4; ++k) block[k] = char(bits >> (8 * k));
    for (size_t k = 0; k < name.size(); ++k) block[kScoreBytes + k] = name[k];
    std::string out;
    out.reserve(block.size() * 2);
    for (size_t i = 0; i < block.size(); ++i) {
        // The position counts from 1. With game id 0, a first byte of 0 becomes 1 and is written
        // "AB"; a first byte of 255 becomes 256, wraps to 0 and is written "AA".
        const uint8_t b = Wrap256(int64_t(uint8_t(block[i])) + int64_t(i + 1) + gameId);
        out += char('A' + b / 16);
        out += char('A' + b % 16);
    }
    return out;
}

RScoreRow DecodeScoreEntry(std::string_view stored, int32_t gameId, std::string_view nobody) {
    const RScoreRow none{std::string(nobody), 0};
    // The length test comes before any indexing: 32 letters give the 16 score bytes, so the four
    // byte reads and the `substr` below stay inside the block even when the name is empty.
    if (stored.size() % 2 != 0 || stored.size() < 2 * kScoreBytes) return none;
    std::string block(stored.size() / 2, '\0');
    for (size_t i = 0; i < block.size(); ++i) {
        const int64_t b =
            int64_t(uint8_t(stored[2 * i]) - 'A') * 16 + (uint8_t(stored[2 * i + 1]) - 'A');
        // Undoes the encoder's sum, so position and game id must enter exactly as they do there.
        // The difference can be negative, which Wrap256 brings back to 0..255.
        block[i] = char(Wrap256(b - int64_t(i + 1) - gameId));
    }
    // Bytes 4..15 weigh multiples of 2^32 and vanish in 32-bit arithmetic.
    uint32_t bits = 0;
    for (size_t k = 0; k < 4; ++k) bits |= uint32_t(uint8_t(block[k])) << (8 * k);
    return {block.substr(kScoreBytes), int32_t(bits)};
}

RScoreLook& ScoreLook() {
    static RScoreLook look;
    return look;
}

RScoreRow ScoreRank(int32_t place) {
    const auto v = TheRegistry().ReadValue(REGROOT_CURRENT_USER, ScoreKey(), RankName(place));
    // A rank that was not yet written, or holds another kind of value, reads as the placeholder
    // with score 0.
    if (!v || v->kind != REGKIND_STRING) return {ScoreLook().nobody, 0};
    return DecodeScoreEntry(v->text, Game().gameId, ScoreLook().nobody);
}

int32_t ScoreInsert(std::string_view name, int32_t score) {
    for (int32_t i = 1; i <= kRanks; ++i) {
        // An equal score keeps its place, so a newcomer goes below it. As unwritten ranks read as
        // 0, a score of 0 or less finds no place in an empty table.
        if (ScoreRank(i).score >= score) continue;
        // Moves entries down from the bottom, so each one is read before it is overwritten. For i
        // = 8, rank 9 goes to 10, then 8 to 9; the old rank 10 drops out. For i = 10 nothing
        // moves.
        for (int32_t j = kRanks - 1; j >= i; --j) WriteRank(j + 1, ScoreRank(j));
        WriteRank(i, {std::string(name), score});
        return i;
    }
    return -1;
}

void ScoreClear() {
    // The placeholder is stored as an ordinary name, so changing `nobody` later does not alter
    // ranks already cleared.
    for (int32_t i = 1; i <= kRanks; ++i) WriteRank(i, {ScoreLook().nobody, 0});
}

void ScoreShow(int32_t score) {
    const RScoreLook& look = ScoreLook();
    RScoreWindow w;
    // The entry is stored with an empty name before the rows are read, so the window's rows
    // already include it. The typed name then replaces it at the same rank, without a second
    // insertion.
    w.newRank = ScoreInsert("", score);
    w.caption = look.caption;
    w.escape = look.escape;
    for (int32_t i = 0; i < kRanks; ++i) w.rows[i] = ScoreRank(i + 1);
    if (const CBackground* back = Game().backgrounds.Get(look.background)) w.back = back->image;
    w.style = look.style;
    std::string typed = TheDialogs().ShowScoreWindow(w);
    if (w.newRank >= 1) WriteRank(w.newRank, {typed, score});
    ClearInput();
}

void ScoreDraw(double x1, double y1, double x2, double y2) {
    const int32_t align = DrawGetHalign();
    for (int32_t i = 0; i < kRanks; ++i) {
        const RScoreRow row = ScoreRank(i + 1);
        // The spacing is a tenth of the height, so the last row starts above y2: from 100 to 300
        // the rows start at 100, 120 and so on to 280.
        const double y = y1 + (y2 - y1) * i / kRanks;
        DrawSetHalign(0);
        DrawTextExt(x1, y, row.name, -1, -1);
        DrawSetHalign(2);
        DrawTextExt(x2, y, std::to_string(row.score), -1, -1);
    }
    // The loop changes the alignment twice per row, so the caller's setting is put back.
    DrawSetHalign(align);
}

void ScoreAddCurrent() {
    const int32_t score = World().score;
    if (ScoreRank(kRanks).score > score) return;
    std::string name = AskString(
        "You reached a place in the highscore table.\rPlease provide your name.", "player");
    ScoreInsert(name, score);
    ClearInput();
}

}  // namespace qr
