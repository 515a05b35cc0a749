// The high-score table: ten ranks of a name and a score per game, kept in the
// current user's registry under "\Software\Quillon\Scores\<game id>" as the
// values "Rank1" .. "Rank10", each an encoded entry. Nothing is held in memory:
// every read and write goes to the registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform_Dialogs.h"

namespace qr {

/// Names longer than this are cut when stored.
inline constexpr size_t kScoreNameLimit = 240;

/// An entry as stored: the score in bytes 0..15 (32-bit two's complement in
/// bytes 0..3, least significant first, bytes 4..15 filled with its sign),
/// then the name's characters; each byte scrambled with its position and the
/// game id and written as two letters "A".."P".
std::string EncodeScoreEntry(std::string_view name, int32_t score, int32_t gameId);
/// The entry back; an entry that is not a whole set of letter pairs holding at
/// least the score reads as (`nobody`, 0).
RScoreRow DecodeScoreEntry(std::string_view stored, int32_t gameId, std::string_view nobody);

/// The look of the score window, global to the game, with its defaults.
struct RScoreLook {
    int32_t background = -1;
    RScoreStyle style;
    std::string caption = "Top Ten Players";
    std::string nobody = "<nobody>";
    std::string escape = "press <Escape> to close";
};
RScoreLook& ScoreLook();

/// Rank `place` of the running game's table; a place outside 1..10 reads as
/// (nobody, 0).
RScoreRow ScoreRank(int32_t place);
/// Inserts (name, score) below the entries it does not beat; the rank it took,
/// or -1 when no stored score is below it.
int32_t ScoreInsert(std::string_view name, int32_t score);
/// Every rank becomes (nobody, 0), stored.
void ScoreClear();
/// The score window with `score` as a candidate; the player names a new entry.
void ScoreShow(int32_t score);
/// The table drawn in the room with the current font, colour and alpha: ten
/// rows evenly spread from y1 to y2, each name from x1 and its score ending at x2.
void ScoreDraw(double x1, double y1, double x2, double y2);
/// When the game's score reaches the table, asks for a name and inserts it.
void ScoreAddCurrent();

}  // namespace qr
