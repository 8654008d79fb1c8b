/*
 * Keeps levels as pairs of files sharing a stem, where the record alone decides whether a level
 * exists. Saving checks the name, builds the scene from the theme's base asset and then writes
 * both files; loading reads only the record. Importing goes through the same save after picking a
 * free name, so a shared file gets its scene built here.
 */
#include "game/editor/user_levels.h"

#include <algorithm>

#include "platform/user_files.h"

namespace skyhop::editor {
namespace {

// The strict comparison refuses a name that is nothing but the suffix, so no level gets an empty
// stem: "a.level.json" has 12 characters against the suffix's 11 and passes.
bool endsWith(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  return s.size() > x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// Compares file stems rather than names, so two names that fileStem maps to the same stem count as
// one.
bool nameTaken(const std::string& name) { return levelExists(fileStem(name)); }

}  // namespace

bool levelExists(const std::string& stem) {
  const std::string rec = stem + kRecordSuffix;
  for (const auto& n : sky::userFiles().list(kLevelsFolder))
    if (n == rec) return true;
  return false;
}

std::vector<LevelEntry> listLevels(std::vector<std::string>* problems) {
  std::vector<LevelEntry> out;
  auto& f = sky::userFiles();
  for (const auto& n : f.list(kLevelsFolder)) {
    // The folder also holds the scene files, which are passed over here.
    if (!endsWith(n, kRecordSuffix)) continue;
    LevelEntry e;
    e.stem = n.substr(0, n.size() - std::string(kRecordSuffix).size());
    std::string err;
    if (loadLevel(e.stem, e.design, &err)) out.push_back(std::move(e));
    else if (problems) problems->push_back(err);
  }
  return out;
}

// Fills the first gap: with "Level 1" and "Level 3" saved it returns "Level 2".
std::string freshName() {
  for (int i = 1;; ++i) {
    const std::string n = "Level " + std::to_string(i);
    if (!nameTaken(n)) return n;
  }
}

bool loadLevel(const std::string& stem, LevelDesign& out, std::string* error) {
  auto& f = sky::userFiles();
  const std::string name = stem + kRecordSuffix;
  std::string text;
  if (!f.read(kLevelsFolder, name, text, error)) return false;
  return fromJson(f.pathOf(kLevelsFolder, name), text, out, error);
}

std::string scenePath(const LevelDesign& d) {
  return sky::userFiles().pathOf(kLevelsFolder, fileStem(d.name) + kSceneSuffix);
}

bool saveLevel(const LevelDesign& d, BuiltLevel* built, std::string* error) {
  if (!validLevelName(d.name)) {
    *error = "the level name '" + d.name + "' is not a plain name";
    return false;
  }
  auto& f = sky::userFiles();
  std::string base;
  if (!f.readAsset(baseSceneFor(d.theme), base, error)) return false;
  BuiltLevel b;
  // Everything that can fail without touching the disk comes before the first write, so a design
  // that does not build leaves the saved files as they are.
  if (!buildLevel(d, base, b, error)) return false;
  const std::string stem = fileStem(d.name);
  // The scene first: a record never names a scene that is not there.
  if (!f.write(kLevelsFolder, stem + kSceneSuffix, b.sceneJson, error)) return false;
  if (!f.write(kLevelsFolder, stem + kRecordSuffix, toJson(d), error)) return false;
  if (built) *built = std::move(b);
  return true;
}

// The result speaks for the record only, since that is what listLevels and levelExists look for; a
// scene that was already gone does not count as a failure.
bool removeLevel(const std::string& stem) {
  auto& f = sky::userFiles();
  f.remove(kLevelsFolder, stem + kSceneSuffix);
  return f.remove(kLevelsFolder, stem + kRecordSuffix);
}

std::string exportLevel(const LevelDesign& d, std::string* error) {
  auto& f = sky::userFiles();
  const std::string name = fileStem(d.name) + kShareSuffix;
  if (!f.write(kExportFolder, name, toJson(d), error)) return {};
  return f.pathOf(kExportFolder, name);
}

bool importLevel(const std::string& file, const std::string& text, LevelDesign* imported, std::string* error) {
  LevelDesign d;
  if (!fromJson(file, text, d, error)) return false;
  d.proof = {};
  // Zero counts as no time, so the first proven win here sets a new one.
  d.bestTime = 0.0f;
  if (nameTaken(d.name)) {
    // Four characters are kept free for the longest ending, a space and three digits as in " 999",
    // so the new name stays within kMaxNameLength.
    const std::string base = d.name.substr(0, kMaxNameLength - 4);
    for (int i = 2; i < 1000; ++i) {
      const std::string n = base + " " + std::to_string(i);
      if (!nameTaken(n)) {
        d.name = n;
        break;
      }
    }
  }
  if (!saveLevel(d, nullptr, error)) return false;
  if (imported) *imported = std::move(d);
  return true;
}

int importLevels(std::vector<std::string>& messages) {
  auto& f = sky::userFiles();
  int count = 0;
  for (const auto& n : f.list(kImportFolder)) {
    std::string text, err;
    LevelDesign d;
    if (!f.read(kImportFolder, n, text, &err) || !importLevel(f.pathOf(kImportFolder, n), text, &d, &err)) {
      messages.push_back("Not imported: " + err);
      continue;
    }
    // Removed only after the level is saved; a file that fails stays in the folder and is tried
    // again on the next import.
    f.remove(kImportFolder, n);
    messages.push_back("Imported \"" + d.name + "\"");
    ++count;
  }
  return count;
}

}  // namespace skyhop::editor
