/*
 * Keeps small text files in named folders under one root directory, and reads assets through a
 * separate lookup. Listing, reading, writing and removing check names before they touch the disk,
 * because folder and file name are joined into a path as plain text. A write goes through a
 * temporary file and a rename, and a successful write or removal then calls the written_ callback
 * if one is set. Callers reach the current instance through userFiles(), which falls back to a
 * temporary folder when none was lent.
 */
#include "engine/store/user_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/run_context.h"
#include "engine/core/test_hooks.h"
#include "engine/scene/assets.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// clang-format off
EM_JS(int, skyhopJsHandOut, (const char* path, const char* name), {
  return Module.skyhopDownload && Module.skyhopDownload(UTF8ToString(path), UTF8ToString(name)) ? 1 : 0;
});
// clang-format on
// clang-format off
EM_JS(int, skyhopJsAskForFiles, (const char* folder, int maxBytes), {
  return Module.skyhopUpload && Module.skyhopUpload(UTF8ToString(folder), maxBytes) ? 1 : 0;
});
// clang-format on
#endif

namespace sky {
namespace fs = std::filesystem;

namespace {
// Where a run that was lent no files keeps them.
struct TemporaryUserFiles {
  // The folder name is fixed, so runs with the same temporary directory share these files.
  DiskUserFiles files{(fs::temp_directory_path() / "skyhop-user-files").string()};
};

bool safeFolder(std::string_view folder) { return safeFileName(folder); }

// Loops because write() may take only part of the bytes. A negative crashAt turns the crash hook
// off; otherwise the process kills itself once exactly that many bytes are flushed. With 10 bytes
// and crashAt 4, the first pass writes at most 4 and the pass that finds done at 4 raises SIGKILL.
// The second half of the loop condition lets crashAt equal to the size, even 0 for empty text,
// still fire.
bool writeAll(int fd, std::string_view bytes, long crashAt) {
  std::size_t done = 0;
  while (done < bytes.size() || (crashAt >= 0 && done >= static_cast<std::size_t>(crashAt))) {
    if (crashAt >= 0 && done >= static_cast<std::size_t>(crashAt)) {
      ::fsync(fd);
      ::raise(SIGKILL);
    }
    std::size_t n = bytes.size() - done;
    if (crashAt >= 0) n = std::min(n, static_cast<std::size_t>(crashAt) - done);
    const ssize_t w = ::write(fd, bytes.data() + done, n);
    if (w < 0) {
      // A signal interrupted the call before any byte was written, so done is still right and the
      // same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// Best effort: by now the rename has happened, so a failure here is not reported to the caller.
void syncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

// Takes 1 to 96 bytes of ASCII letters, digits, space, '-', '_' and '.'. With no slash allowed and
// no leading dot, "..", "a/b" and hidden names are refused, so a name stays a single path
// component; "a..b" passes.
bool safeFileName(std::string_view name) {
  if (name.empty() || name.size() > 96 || name.front() == '.' || name.front() == ' ') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string DiskUserFiles::pathOf(std::string_view folder, std::string_view name) const {
  return root_ + "/" + std::string(folder) + "/" + std::string(name);
}

std::vector<std::string> DiskUserFiles::list(std::string_view folder) {
  std::vector<std::string> out;
  if (!safeFolder(folder)) return out;
  std::error_code ec;
  // A missing folder sets ec at once, so the loop is skipped and the list comes back empty.
  for (fs::directory_iterator it(root_ + "/" + std::string(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (it->is_regular_file(ec) && safeFileName(n)) out.push_back(n);
  }
  // Directory order is unspecified; sorting gives callers a stable byte order.
  std::sort(out.begin(), out.end());
  return out;
}

bool DiskUserFiles::read(std::string_view folder, std::string_view name, std::string& text, std::string* error) {
  const std::string path = pathOf(folder, name);
  if (!safeFolder(folder) || !safeFileName(name)) {
    if (error) *error = path + ": not a plain file name";
    return false;
  }
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    if (error) *error = path + ": cannot read the file";
    return false;
  }
  // Checked before loading, so an oversized file is never pulled into memory. A file of exactly
  // kMaxFileBytes is still accepted.
  if (size > kMaxFileBytes) {
    if (error) *error = path + ": the file is larger than 1 MiB";
    return false;
  }
  if (!readWholeFile(path, text)) {
    if (error) *error = path + ": cannot read the file";
    return false;
  }
  return true;
}

bool DiskUserFiles::write(std::string_view folder, std::string_view name, std::string_view text, std::string* error) {
  const std::string path = pathOf(folder, name);
  if (!safeFolder(folder) || !safeFileName(name)) {
    if (error) *error = path + ": not a plain file name";
    return false;
  }
  std::error_code ec;
  const std::string dir = root_ + "/" + std::string(folder);
  // The result is not tested here: if the folder could not be made, the open below fails and
  // reports it.
  fs::create_directories(dir, ec);
  // The new text goes to a temporary file that reaches the disk before it
  // replaces the old one, and the folder is flushed after the rename: a
  // crash or power loss leaves the old file or the new one, never half.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = path + ": cannot write the file (" + std::strerror(errno) + ")";
    return false;
  }
  // fsync runs only when every byte was written; either failure counts as a failed write.
  const bool ok = writeAll(fd, text, test_hooks::crashInFileWrite()) && ::fsync(fd) == 0;
  // Saved now because close() may overwrite errno. The message below uses the saved value for a
  // write or fsync failure, and the fresh one when only close() failed.
  const int savedErrno = errno;
  if (::close(fd) != 0 || !ok) {
    if (error) *error = path + ": cannot write the file (" + std::strerror(ok ? errno : savedErrno) + ")";
    fs::remove(tmp, ec);
    return false;
  }
  // The temporary file sits beside its target, so the rename stays within one folder and replaces
  // an existing file in one step.
  fs::rename(tmp, path, ec);
  if (ec) {
    if (error) *error = path + ": cannot replace the file (" + ec.message() + ")";
    fs::remove(tmp, ec);
    return false;
  }
  syncFolder(dir);
  if (written_) written_();
  return true;
}

bool DiskUserFiles::remove(std::string_view folder, std::string_view name) {
  if (!safeFolder(folder) || !safeFileName(name)) return false;
  std::error_code ec;
  const bool removed = fs::remove(pathOf(folder, name), ec);
  // Removing a file that was not there returns false and does not call the callback.
  if (removed && written_) written_();
  return removed;
}

bool DiskUserFiles::readAsset(std::string_view path, std::string& text, std::string* error) {
  std::string why;
  auto full = resolveAssetPath(path, &why);
  if (!full || !readWholeFile(*full, text)) {
    if (error) *error = std::string(path) + ": cannot read the asset" + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  return true;
}

// "/a/b/progress.db" gives "/a/b"; a bare "progress.db" has no parent, so "." stands for the
// working directory.
std::string userFilesRootFor(const std::string& storePath) {
  const fs::path p(storePath);
  const fs::path dir = p.parent_path();
  return dir.empty() ? std::string(".") : dir.string();
}

void installUserFiles(UserFiles* files) { lend(files); }

UserFiles& userFiles() {
  if (UserFiles* files = lent<UserFiles>()) return *files;
  return runContext().service<TemporaryUserFiles>().files;
}

#if defined(__EMSCRIPTEN__)
// Also false when the page defines no skyhopDownload, or when that function returns a falsy value.
bool DiskUserFiles::handOut(std::string_view folder, std::string_view name) {
  if (!safeFileName(name)) return false;
  return skyhopJsHandOut(pathOf(folder, name).c_str(), std::string(name).c_str()) != 0;
}

bool DiskUserFiles::askForFiles(std::string_view folder) {
  std::error_code ec;
  // The empty name leaves a path ending in "/". A folder that already exists is not an error.
  fs::create_directories(pathOf(folder, ""), ec);
  if (ec) return false;
  // One byte over the limit is enough for read() to refuse a file as too large.
  return skyhopJsAskForFiles(pathOf(folder, "").c_str(), static_cast<int>(kMaxFileBytes + 1)) != 0;
}
#endif

}  // namespace sky
