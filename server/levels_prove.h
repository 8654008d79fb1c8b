// Proving a shared level: the server builds the design's scene itself and
// lets the game's level bot play it, in a bounded child process, as the
// editor's Check does. The uploaded proof is never trusted.
#pragma once

#include <string>

#include <pqxx/pqxx>

#include "game/editor/level_design.h"
#include "server/config.h"

namespace skyserver {

struct LevelVerdict {
  bool proven = false;
  int botMs = 0;
  int blocker = -1;  // the piece the bot could not pass
  std::string reason;  // why it is not proven
  skyhop::editor::Proof proof;  // the server's own, when proven
};

LevelVerdict proveDesign(const skyhop::editor::LevelDesign& d, const Config& c);

// The scene of shared level `id`, built as the game builds it for its
// players; "" when the level is gone.
std::string sharedSceneOf(pqxx::connection& c, const std::string& id);

// The child's side: `skyhop-server prove DIR SECONDS` plays DIR/scene.json
// with the bot's plan DIR/plan.json and writes DIR/result.json.
int proveMain(int argc, char** argv);

// "piece 3 (gap)", counted from 1 as the editor shows them.
std::string pieceText(const skyhop::editor::LevelDesign& d, int index);

}  // namespace skyserver
