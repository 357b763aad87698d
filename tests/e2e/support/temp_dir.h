#pragma once

#include <filesystem>
#include <string_view>

namespace tavrin::e2e {

// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to `relative` under the directory, creating folders on the
  // way; returns the file's full path.
  std::filesystem::path write_file(const std::filesystem::path& relative,
                                   std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The whole content of a file; fails the test (and returns "") when unreadable.
std::string read_file(const std::filesystem::path& path);

}  // namespace tavrin::e2e
