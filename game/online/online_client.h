// The game's side of online play: every won level run is queued among the
// player's files and sent to the server in the background, which replays
// it before it counts; the win scene shows the world rank once it arrives.
// With online off nothing is queued or sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skyhop::online {

inline constexpr const char* kFolder = "online";

// The win scene of `level` opened after a win in `ms`: the level's run
// (complete now that the level was left) joins the queue, and the queue is
// sent. Does nothing for a run marked as assisted (game/state/run_marks.h).
void winShown(int level, std::int32_t ms);

// Sends what is queued (wins kept while the server was out of reach).
void sendQueued();

// The player's bearer token, signing up first when there is none yet;
// `done` gets "" and the reason when there is none (online off, out of
// reach). Runs between frames.
void withToken(std::function<void(const std::string& token, const std::string& why)> done);

// Queues a won run of any level ("N" or "shared:ID") with its recording,
// and sends the queue, as a win of the game's own levels is.
void queueRun(const std::string& levelKey, const std::string& recording, std::int32_t ms);

// The player's id on the server, "" before the first sign-up.
std::string playerId();

struct Rank {
  int level = 0;
  std::int32_t ms = 0;
  long long rank = 0;  // > 0 once the server verified the run
  std::string note;  // why there is no rank (refused), else ""
};
// The answer for the latest win, or a Rank with level 0 while there is none.
const Rank& latestRank();

// The latest win of `level` is with the server, its answer not yet come.
bool rankPending(int level);
// The same for a shared level's win ("shared:ID").
bool boardPending(const std::string& levelKey);

// "World #3" once the rank is in, else "".
std::string rankText(int level, std::int32_t ms);

// The level's leaderboard: the top and the player's neighbours.
struct BoardEntry {
  long long rank = 0;
  std::string player;
  std::int32_t ms = 0;
  std::string run;  // the run's id, for its ghost
  bool me = false;
};
// `done` gets the entries in rank order, or a reason ("" when all went
// well); it runs between frames, perhaps after the caller's scene ended.
void fetchBoard(int level, std::function<void(std::vector<BoardEntry>, std::string why)> done);
// The same for any board: "N" for a level of the game, "shared:ID" for a
// shared level.
void fetchBoardOf(const std::string& levelKey, std::function<void(std::vector<BoardEntry>, std::string why)> done);
// Downloads a run's ghost (made by the server's replay) to race on the
// next starts of `level` (game/state/rival_run.h; rival_run::kPlayerMade
// for a shared level).
void fetchRival(int level, const BoardEntry& entry, std::function<void(std::string why)> done);

}  // namespace skyhop::online
