// The scene roster: scene names in build-index order, and layer names.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct RosterEntry {
  std::string name;
  std::string file;  // full path
};

class Roster {
 public:
  // Reads assets/scenes/roster.json:
  //   {"scenes": [{"name": "Boot", "file": "boot.json"}, ...],
  //    "layers": {"Default": 0, "Ground": 8}, "fallback": "MainMenu"}
  // "fallback" (optional) is the scene opened in place of one that no scene
  // has or that does not load.
  static std::optional<Roster> load(const std::string& path, std::string* error);
  static Roster fromList(std::vector<RosterEntry> scenes, std::string fallback = "");

  int size() const { return static_cast<int>(scenes_.size()); }
  const RosterEntry* at(int buildIndex) const;
  int indexOf(std::string_view name) const;  // -1 if absent
  std::optional<int> layer(std::string_view name) const;
  // The fallback scene's name; empty for none.
  const std::string& fallback() const { return fallback_; }
  void setLayer(std::string name, int value) { layers_[std::move(name)] = value; }

 private:
  std::vector<RosterEntry> scenes_;
  std::string fallback_;
  std::map<std::string, int, std::less<>> layers_{{"Default", 0}};
};

}  // namespace sky
