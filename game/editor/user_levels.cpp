/*
 * Stores each level as two files that share a stem, the record and the scene built from it, and
 * moves levels in and out as single shared records. The record decides whether a level exists: one
 * folder listing gives the set of taken stems, which loading and importing pass along to pick
 * names that collide with no other file. Imports go through saveLevel too, so their scene is built
 * here rather than received.
 */
#include "game/editor/user_levels.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/user_files.h"

namespace skyhop::editor {
namespace {

bool endsWith(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  return s.size() > x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// Only for names endsWith accepted; on a shorter one the subtraction would wrap.
std::string recordStem(const std::string& file) { return file.substr(0, file.size() - std::strlen(kRecordSuffix)); }

// The stems of every saved record, from one listing of the folder.
std::set<std::string> savedStems() {
  std::set<std::string> out;
  for (const auto& n : sky::userFiles().list(kLevelsFolder))
    if (endsWith(n, kRecordSuffix)) out.insert(recordStem(n));
  return out;
}

// `base`, else "base 2", "base 3", ...: the first name whose file is not taken.
std::string freeName(const std::string& base, const std::set<std::string>& taken) {
  // Stems are compared, not names, because the file is what would be overwritten.
  if (!taken.count(fileStem(base))) return base;
  for (int i = 2;; ++i) {
    const std::string suffix = " " + std::to_string(i);
    // The base is cut, not the number, so the result stays within kMaxNameLength: " 2" costs two
    // characters, " 10" three.
    const std::string n = base.substr(0, kMaxNameLength - suffix.size()) + suffix;
    if (!taken.count(fileStem(n))) return n;
  }
}

// A name shown for a record whose file is not its name's: the file's own
// name where it makes a level name.
std::string nameFromStem(const std::string& stem, const std::string& fallback) {
  // Cut first and trimmed last, so a space left at the cut goes too. "my_level.v2" becomes "my
  // level-v2", and "Beta_" becomes "Beta".
  std::string n = stem.substr(0, kMaxNameLength);
  for (char& c : n)
    if (c == '_')
      c = ' ';
    else if (c == '.')
      c = '-';
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return validLevelName(n) ? n : fallback;
}

bool loadFrom(const std::string& stem, LevelDesign& out, std::string* error, const std::set<std::string>& stems) {
  auto& f = sky::userFiles();
  const std::string name = stem + kRecordSuffix;
  std::string text;
  if (!f.read(kLevelsFolder, name, text, error)) return false;
  if (!fromJson(f.pathOf(kLevelsFolder, name), text, out, error)) return false;
  if (fileStem(out.name) != stem) {
    // Copied or renamed outside the game ("Beta copy.level.json" still
    // named "Beta"): Save writes to the name's file, so the name must not
    // be another level's.
    std::set<std::string> others = stems;
    // Its own stem must not count as taken, or the level would get a number for colliding with
    // itself.
    others.erase(stem);
    out.name = freeName(nameFromStem(stem, out.name), others);
  }
  return true;
}

}  // namespace

bool levelExists(const std::string& stem) { return savedStems().count(stem) > 0; }

std::vector<LevelEntry> listLevels(std::vector<std::string>* problems) {
  std::vector<LevelEntry> out;
  const std::set<std::string> stems = savedStems();
  // The set is sorted, so levels come out in stem order whatever order the folder lists them in.
  for (const auto& stem : stems) {
    LevelEntry e;
    e.stem = stem;
    std::string err;
    if (loadFrom(e.stem, e.design, &err, stems))
      out.push_back(std::move(e));
    else if (problems)
      problems->push_back(err);
  }
  return out;
}

std::string freshName() { return freeName("Level 1", savedStems()); }

bool loadLevel(const std::string& stem, LevelDesign& out, std::string* error) {
  return loadFrom(stem, out, error, savedStems());
}

std::string scenePath(const LevelDesign& d) {
  return sky::userFiles().pathOf(kLevelsFolder, fileStem(d.name) + kSceneSuffix);
}

bool saveLevel(const LevelDesign& d, BuiltLevel* built, std::string* error) {
  if (!validLevelName(d.name)) {
    if (error) *error = "the level name '" + d.name + "' is not a plain name";
    return false;
  }
  auto& f = sky::userFiles();
  std::string base;
  // The checks and the build come before any write: a bad name, an unreadable base scene or a
  // failed build leaves the saved files as they were.
  if (!f.readAsset(baseSceneFor(d.theme), base, error)) return false;
  BuiltLevel b;
  if (!buildLevel(d, base, b, error)) return false;
  const std::string stem = fileStem(d.name);
  // The scene first: a record never names a scene that is not there.
  if (!f.write(kLevelsFolder, stem + kSceneSuffix, b.sceneJson, error)) return false;
  if (!f.write(kLevelsFolder, stem + kRecordSuffix, toJson(d), error)) return false;
  // Handed over only after both writes, so a failed save leaves the caller's level untouched.
  if (built) *built = std::move(b);
  return true;
}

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

namespace {

bool importInto(const std::string& file, const std::string& text, std::set<std::string>& taken, LevelDesign* imported,
                std::string* error) {
  LevelDesign d;
  if (!fromJson(file, text, d, error)) return false;
  d.proof = {};
  d.bestTime = 0.0f;
  // Never over a level already there, however many share the name.
  d.name = freeName(d.name, taken);
  if (!saveLevel(d, nullptr, error)) return false;
  // Added only after a successful save, so the next file in a batch sees it: two shared files
  // named "Beta" become "Beta" and "Beta 2".
  taken.insert(fileStem(d.name));
  if (imported) *imported = std::move(d);
  return true;
}

}  // namespace

bool importLevel(const std::string& file, const std::string& text, LevelDesign* imported, std::string* error) {
  std::set<std::string> taken = savedStems();
  return importInto(file, text, taken, imported, error);
}

// Both lists grow together, so the same index is the same message in each.
void LevelImport::note(std::string_view pattern, std::vector<sky::TextArg> args) {
  messages.push_back(sky::composeEnglish(pattern, args));
  shown.push_back(sky::composeText(pattern, args));
}

LevelImport::LevelImport() : files_(sky::userFiles().list(kImportFolder)), taken_(savedStems()) {}

void LevelImport::step(int files) {
  auto& f = sky::userFiles();
  // Failed files use up the budget too, and next_ moves on before the work, so one import tries no
  // file twice and done() is reached.
  for (; files > 0 && next_ < files_.size(); --files) {
    const std::string& n = files_[next_++];
    std::string text, err;
    LevelDesign d;
    if (!f.read(kImportFolder, n, text, &err) || !importInto(f.pathOf(kImportFolder, n), text, taken_, &d, &err)) {
      note("Not imported: {0}", {sky::TextArg::plain(err)});
      continue;
    }
    // Removed only after the save, so a file that failed stays in import/.
    f.remove(kImportFolder, n);
    note("Imported \"{0}\"", {sky::TextArg::plain(d.name)});
    ++imported;
  }
}

int importLevels(std::vector<std::string>& messages) {
  LevelImport run;
  while (!run.done()) run.step(64);
  messages.insert(messages.end(), run.messages.begin(), run.messages.end());
  return run.imported;
}

}  // namespace skyhop::editor
