#include <utility>

#include "platform/platform.h"

// Moving and dropping the file are the same everywhere; closing it is each
// system's own (files_posix.cc, files_win32.cc).
namespace tavrin::platform {

OwnerOnlyFile::OwnerOnlyFile(OwnerOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

OwnerOnlyFile& OwnerOnlyFile::operator=(OwnerOnlyFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

OwnerOnlyFile::~OwnerOnlyFile() { close(); }

}  // namespace tavrin::platform
