// Files the player owns, in folders of the user's data directory (levels
// made in the editor, shared levels to import), and read-only game assets.
// Names are plain file names: a name with a path separator, a leading dot
// or other characters outside letters, digits, ' ', '-', '_' and '.' is
// refused, so no name reaches outside its folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class UserFiles {
 public:
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  virtual ~UserFiles() = default;
  // File names in a folder, sorted; empty when the folder does not exist.
  virtual std::vector<std::string> list(std::string_view folder) = 0;
  // False with "<path>: reason" (missing, unreadable, larger than 1 MiB).
  virtual bool read(std::string_view folder, std::string_view name, std::string& text, std::string* error) = 0;
  // Replaces the file whole (a crash leaves the old or the new file, never
  // half of one). Creates the folder.
  virtual bool write(std::string_view folder, std::string_view name, std::string_view text, std::string* error) = 0;
  virtual bool remove(std::string_view folder, std::string_view name) = 0;
  // The full path, for messages and for opening a scene file.
  virtual std::string pathOf(std::string_view folder, std::string_view name) const = 0;
  // Hands a written file to the player outside the game (a browser offers
  // it as a download). False where the file simply stays in its folder.
  virtual bool handOut(std::string_view folder, std::string_view name) {
    (void)folder, (void)name;
    return false;
  }
  // Asks the player for files to put into `folder` (a browser's file
  // chooser); they arrive between frames, in a folder emptied first. False
  // where the player copies files into the folder themselves.
  virtual bool askForFiles(std::string_view folder) {
    (void)folder;
    return false;
  }
  // Reads a game asset ("scenes/level_02.json").
  virtual bool readAsset(std::string_view path, std::string& text, std::string* error) = 0;
};

bool safeFileName(std::string_view name);

UserFiles& userFiles();

}  // namespace sky
