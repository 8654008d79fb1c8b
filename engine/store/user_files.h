// User files on disk, under one root folder (next to the progress store).
#pragma once

#include <map>
#include <string>

#include "platform/user_files.h"

namespace sky {

class DiskUserFiles final : public UserFiles {
 public:
  explicit DiskUserFiles(std::string root) : root_(std::move(root)) {}
  std::vector<std::string> list(std::string_view folder) override;
  bool read(std::string_view folder, std::string_view name, std::string& text, std::string* error) override;
  bool write(std::string_view folder, std::string_view name, std::string_view text, std::string* error) override;
  bool remove(std::string_view folder, std::string_view name) override;
  std::string pathOf(std::string_view folder, std::string_view name) const override;
  bool readAsset(std::string_view path, std::string& text, std::string* error) override;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// nullptr: back to a folder of the system's temporary directory.
void installUserFiles(UserFiles* files);

// The folder user files live in for a store at `storePath`.
std::string userFilesRootFor(const std::string& storePath);

}  // namespace sky
