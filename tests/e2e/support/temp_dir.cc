/*
 * Creates a uniquely named directory for one test, writes and reads files in it, and removes it
 * with all it holds. mkdtemp fills the XXXXXX of the pattern in place, so the pattern string
 * itself becomes the directory's name, which is then made canonical.
 */
#include "e2e/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace tavrin::e2e {

TempDir::TempDir() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  // Falls back to /tmp when the system's temporary folder cannot be determined.
  if (error) base = "/tmp";
  std::string pattern = (base / "tavrin-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "could not create a temporary directory under " << base;
  }
  // Canonical, so that paths the program prints compare equal to ours.
  path_ = std::filesystem::weakly_canonical(pattern, error);
  if (error) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // Tests may leave read-only folders behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  }
  std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::write_file(const std::filesystem::path& relative,
                                          std::string_view bytes) const {
  const std::filesystem::path file = path_ / relative;
  std::error_code error;
  // A failure to create folders is not reported here; it surfaces as the stream failing to write.
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, so a failed flush is caught as well.
  if (!out) ADD_FAILURE() << "could not write " << file;
  return file;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "could not read " << path;
    return {};
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace tavrin::e2e
