// Every test process gets a player-files folder of its own. Without one the
// runtime falls back to a folder shared by every test and every run on the
// machine: parallel tests would see each other's ghosts and levels, and the
// folder would grow without end (each scene load lists it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/user_files.h"

namespace {

class OwnUserFiles : public testing::Environment {
 public:
  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "skyhop-test-files-XXXXXX").string();
    if (!mkdtemp(dir.data())) return;  // the shared fallback, as before
    root_ = dir;
    files_ = std::make_unique<sky::DiskUserFiles>(root_);
    sky::installUserFiles(files_.get());
  }
  void TearDown() override {
    if (!files_) return;
    sky::installUserFiles(nullptr);
    files_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::string root_;
  std::unique_ptr<sky::DiskUserFiles> files_;
};

[[maybe_unused]] testing::Environment* const kOwnUserFiles = testing::AddGlobalTestEnvironment(new OwnUserFiles);

}  // namespace
