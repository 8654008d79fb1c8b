// User files on disk, under one root folder (next to the progress store).
#pragma once

#include <functional>
#include <string>

#include "platform/user_files.h"

namespace sky {

class DiskUserFiles final : public UserFiles {
 public:
  // `written` hears of every file written or removed (the browser pushes
  // the folder to its persistent storage then).
  explicit DiskUserFiles(std::string root, std::function<void()> written = {})
      : root_(std::move(root)), written_(std::move(written)) {}
  std::vector<std::string> list(std::string_view folder) override;
  bool read(std::string_view folder, std::string_view name, std::string& text, std::string* error) override;
  bool write(std::string_view folder, std::string_view name, std::string_view text, std::string* error) override;
  bool remove(std::string_view folder, std::string_view name) override;
  std::string pathOf(std::string_view folder, std::string_view name) const override;
  bool readAsset(std::string_view path, std::string& text, std::string* error) override;
#if defined(__EMSCRIPTEN__)
  bool handOut(std::string_view folder, std::string_view name) override;
  bool askForFiles(std::string_view folder) override;
#endif
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::function<void()> written_;
};

// Lends `files` to the installed run context until it ends (nullptr takes
// them back). A run lent none keeps its files in a folder of the system's
// temporary directory.
void installUserFiles(UserFiles* files);

// The folder user files live in for a store at `storePath`.
std::string userFilesRootFor(const std::string& storePath);

}  // namespace sky
