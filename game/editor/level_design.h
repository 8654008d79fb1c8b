// A user level as the editor sees it: a row of pieces laid left to right
// after a fixed start area and before the finish, like the shipped levels.
// The design record is what the editor saves and shares; the scene and the
// bot's plan are made from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/fnv.h"

namespace skyhop::editor {

// Stored records name kinds by text and hashes mix their number: new kinds
// go at the end.
enum class PieceKind : std::uint8_t {
  Ground,
  Gap,
  Step,
  Mover,
  Vanish,
  Spikes,
  Spinner,
  Falling,
  SpikeBed,
  Stairs,
  Lift,
  Bridge,
  Cascade,
  Gauntlet,
  Bounce,
  Belt,
  Launch,
  Slide,
  Crumble,
  Collapse,
  Patrol,
  HighRoad,
  Cellar,
  Loft,
  Checkpoint,
  Door,
  Switch,
  Secret,
  Vault,
};

inline constexpr PieceKind kAllKinds[] = {
    PieceKind::Ground, PieceKind::Gap,      PieceKind::Step,    PieceKind::Mover,    PieceKind::Vanish,
    PieceKind::Spikes, PieceKind::Spinner,  PieceKind::Falling, PieceKind::SpikeBed, PieceKind::Stairs,
    PieceKind::Lift,   PieceKind::Bridge,   PieceKind::Cascade, PieceKind::Gauntlet, PieceKind::Bounce,
    PieceKind::Belt,   PieceKind::Launch,   PieceKind::Slide,   PieceKind::Crumble,  PieceKind::Collapse,
    PieceKind::Patrol, PieceKind::HighRoad, PieceKind::Cellar,  PieceKind::Loft,     PieceKind::Checkpoint,
    PieceKind::Door,   PieceKind::Switch,   PieceKind::Secret,  PieceKind::Vault,
};
inline constexpr std::size_t kKindCount = std::size(kAllKinds);

const char* kindName(PieceKind k);
bool kindFromName(std::string_view name, PieceKind& out);

// One piece. `size` is its main measure: a length, a width, a platform's
// travel, or a count (vanishing floors, stairs' steps, a bridge's movers,
// blocks, spinners, spike beds, ledges); `rise` a height change (a step's,
// each stair's, a lift's, the ledge a bounce pad throws up to); `speed` a
// platform's or belt's (units/s, a belt's negative against the run), a
// spinner's (degrees/s) or a patroller's. `sign` is the text of a sign
// post at the piece's start, empty for none.
struct Piece {
  PieceKind kind = PieceKind::Ground;
  float size = 6.0f;
  float rise = 0.0f;
  float speed = 0.0f;
  int stars = 0;
  bool watch = false;
  std::string sign;
  bool operator==(const Piece&) const = default;
};

// Which fields a kind has: the others are not stored.
bool hasRise(PieceKind k);
bool hasSpeed(PieceKind k);
bool hasWatch(PieceKind k);
// Sizes that count things move in whole steps.
bool countedSize(PieceKind k);
// A rise or speed that must not be (near) zero: a lift that does not
// move, a belt that does not run.
float leastMagnitude(PieceKind k, bool speed);

inline constexpr std::size_t kMaxSignLength = 60;  // bytes of UTF-8
inline constexpr int kMaxCheckpoints = 4;
// The sign's text with control characters and broken UTF-8 dropped and cut
// to kMaxSignLength at a character boundary.
std::string cleanSignText(std::string_view text);

// The default piece of a kind, as the palette places it.
Piece defaultPiece(PieceKind k);

// What a field of a piece may hold; a record outside these is refused.
struct Range {
  float lo, hi;
};
Range sizeRange(PieceKind k);
Range riseRange(PieceKind k = PieceKind::Step);
Range speedRange(PieceKind k);
// The speeds the editor sets: a spinner faster than 210 degrees/s beats the
// bot, but records of older builds that hold one still load.
Range speedEditRange(PieceKind k);
inline constexpr int kMaxStars = 5;
inline constexpr std::size_t kMaxPieces = 120;
inline constexpr std::size_t kMaxNameLength = 40;
inline constexpr int kMinTimeLimit = 10;
inline constexpr int kMaxTimeLimit = 600;

inline constexpr const char* kThemes[] = {"meadow", "orchard", "haunted"};
bool knownTheme(std::string_view t);

struct Proof {
  float seconds = 0.0f;  // the bot's winning time
  std::uint64_t designHash = 0;  // of the design it won
  std::string script;  // its input, to watch the run again
  bool operator==(const Proof&) const = default;
};

struct LevelDesign {
  std::string name = "My level";
  std::string theme = "meadow";
  int timeLimit = 120;
  std::vector<Piece> pieces;
  Proof proof;  // empty unless the bot has beaten it
  float bestTime = 0.0f;  // the player's best win, 0 for none
  bool operator==(const LevelDesign&) const = default;

  // Hash of the level's pieces and theme. The bot is run without a time
  // limit, so its proof holds for every limit above its time.
  // Proofs written by older builds hash from the older basis.
  std::uint64_t playHash(std::uint64_t basis = fnv::kOffsetBasis) const;
  // The bot has beaten this very design within its time limit.
  bool proven() const {
    return proof.designHash != 0 &&
           (proof.designHash == playHash() || proof.designHash == playHash(fnv::kOlderOffsetBasis)) &&
           static_cast<float>(timeLimit) >= proof.seconds;
  }
};

// A level name that is safe as a file name: letters, digits, spaces, '-'
// and '_', 1 to 40 characters, not starting with a space.
bool validLevelName(std::string_view name);
// The file stem a name is saved under ("My level" -> "My_level").
std::string fileStem(std::string_view name);

std::string toJson(const LevelDesign& d);
// Reads a design record; false with "<file>: <field>: what was expected".
bool fromJson(std::string_view file, std::string_view text, LevelDesign& out, std::string* error);

inline constexpr std::size_t kMaxRecordBytes = 256 * 1024;

}  // namespace skyhop::editor
