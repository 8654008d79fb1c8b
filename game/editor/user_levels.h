// User levels on disk: the design record and the scene made from it, side
// by side in the "levels" folder of the user's data directory; shared
// levels are exported to "exports" and imported from "import".
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/editor/level_build.h"
#include "game/editor/level_design.h"
#include "platform/text.h"

namespace skyhop::editor {

inline constexpr const char* kLevelsFolder = "levels";
inline constexpr const char* kExportFolder = "exports";
inline constexpr const char* kImportFolder = "import";
inline constexpr const char* kRecordSuffix = ".level.json";
inline constexpr const char* kSceneSuffix = ".scene.json";
inline constexpr const char* kShareSuffix = ".skyhop-level.json";

struct LevelEntry {
  std::string stem;
  LevelDesign design;
};

// Every readable level, by file; a record whose file is not its name's
// (copied outside the game) is given a name no other level has, so that
// saving it never writes over another level. Records that do not read are reported in
// `problems` ("<file>: <field>: ...") and left alone.
std::vector<LevelEntry> listLevels(std::vector<std::string>* problems = nullptr);
// A name no saved level has yet: "Level 1", "Level 2", ...
std::string freshName();
bool loadLevel(const std::string& stem, LevelDesign& out, std::string* error);
// Writes the record and the scene. `built` receives the scene and plan.
bool saveLevel(const LevelDesign& d, BuiltLevel* built, std::string* error);
bool removeLevel(const std::string& stem);
bool levelExists(const std::string& stem);
std::string scenePath(const LevelDesign& d);

// Writes the record to exports/; returns the path written, or "" with *error.
std::string exportLevel(const LevelDesign& d, std::string* error);
// Imports the files in import/: each one is validated as a record, saved
// under a free name (its proof dropped: the bot checks it here again; a
// name taken already gets " 2", " 3", ...) and removed from import/.
// Messages tell what happened to each file. The folders are listed once,
// and step() does a few files, so a big import spreads over frames.
class LevelImport {
 public:
  LevelImport();
  void step(int files);
  bool done() const { return next_ >= files_.size(); }
  std::size_t total() const { return files_.size(); }
  std::size_t handled() const { return next_; }

  int imported = 0;
  std::vector<std::string> messages;  // in English
  std::vector<std::string> shown;  // the same in the player's language

 private:
  void note(std::string_view pattern, std::vector<sky::TextArg> args);
  std::vector<std::string> files_;
  std::set<std::string> taken_;
  std::size_t next_ = 0;
};
// All of import/ at once.
int importLevels(std::vector<std::string>& messages);
// Validates one shared file's text and saves it as a new level.
bool importLevel(const std::string& file, const std::string& text, LevelDesign* imported, std::string* error);

}  // namespace skyhop::editor
