#pragma once

// The few operating-system calls the program needs. One header; each system
// implements it in files by concern (console_*, files_*, process_*), chosen by
// the build.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tavrin::platform {

// An operating-system failure: its code, and "{message} (os error {code})".
struct OsError {
  int code = 0;
  std::string text;
  bool not_found = false;       // the file, or a folder on its path, does not exist
  bool already_exists = false;  // something (a file, a link) already has that name
};

// Text from the system is carried as UTF-8; on Windows, UTF-16 that is not
// valid Unicode is carried as WTF-8, which no UTF-8 check accepts but which
// converts back to the same UTF-16 without loss. Each system defines the form
// its entry point receives: `main` elsewhere, `wmain` (UTF-16) on Windows.
std::vector<std::string> program_arguments(int argc, char** argv);
std::vector<std::string> program_arguments(int argc, wchar_t** argv);

// An environment variable's value, or nothing when it is not set.
std::optional<std::string> environment_variable(const char* name);

// A path from a string as the system gave it (an argument, a variable).
std::filesystem::path path_from_system_string(const std::string& text);

// The path as UTF-8 text; what is not valid Unicode becomes U+FFFD.
std::string path_to_display(const std::filesystem::path& path);

// The folder that holds the program's own folder when APPDATA is not set:
// nothing on Windows; elsewhere $XDG_CONFIG_HOME, else $HOME/.config.
std::optional<std::filesystem::path> fallback_config_folder();

OsError os_error(int code);
OsError last_os_error();

Result<std::string, OsError> read_whole_file(const std::filesystem::path& path);
std::optional<OsError> create_folders(const std::filesystem::path& folder);
std::optional<OsError> remove_file(const std::filesystem::path& path);

// A file being written, created readable by its owner only.
class OwnerOnlyFile {
 public:
  // Creates a new file; fails with already_exists when the name is taken by
  // anything, a link included, which is never followed.
  static Result<OwnerOnlyFile, OsError> create_new(const std::filesystem::path& path);
  OwnerOnlyFile(OwnerOnlyFile&& other) noexcept;
  OwnerOnlyFile& operator=(OwnerOnlyFile&& other) noexcept;
  OwnerOnlyFile(const OwnerOnlyFile&) = delete;
  OwnerOnlyFile& operator=(const OwnerOnlyFile&) = delete;
  ~OwnerOnlyFile();

  std::optional<OsError> write_all(std::string_view bytes);
  std::optional<OsError> flush_to_disk();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  explicit OwnerOnlyFile(std::intptr_t handle) : handle_(handle) {}
  // Closes the handle, if any (the system's own call).
  void close();
  std::intptr_t handle_ = kNoHandle;
};

// Renames over an existing file in one step.
std::optional<OsError> replace_file(const std::filesystem::path& from,
                                    const std::filesystem::path& to);

// Reads standard input to its end.
Result<std::string, OsError> read_standard_input();
// Reads one line of standard input, line feed included; empty at its end.
Result<std::string, OsError> read_standard_input_line();

bool standard_input_is_terminal();
bool standard_output_is_terminal();
bool standard_error_is_terminal();

// Writes all of `text`; a console gets it as Unicode characters.
std::optional<OsError> write_standard_output(std::string_view text);
std::optional<OsError> write_standard_error(std::string_view text);

// Fills `out` from the system's cryptographically secure source, or says why not.
std::optional<std::string> secure_random_bytes(std::byte* out, std::size_t count);

// The SHA-256 digest of `bytes` (the system's own implementation on Windows).
std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Opens an address in the user's browser without waiting for it; the reason on failure.
std::optional<std::string> open_in_browser(const std::string& address);

// Makes writes to a closed pipe fail with an error instead of ending the process.
void ignore_broken_pipe_signal();

// --- Sign-in -----------------------------------------------------------------

// Standard input as the sign-in wait watches it for a pasted address: its file
// descriptor elsewhere, its console (or terminal pipe) handle on Windows.
std::intptr_t standard_input_handle();
// Standard input is a terminal this process may read now: elsewhere, a run in
// the background of its shell would be stopped by its first read.
bool standard_input_is_foreground_terminal();

// --- Bounded reads of local input ---------------------------------------------

// Read like read_whole_file and read_standard_input, but stop after `limit`
// bytes and one more: a result longer than `limit` means the source is larger.
Result<std::string, OsError> read_file_up_to(const std::filesystem::path& path, std::size_t limit);
Result<std::string, OsError> read_standard_input_up_to(std::size_t limit);

}  // namespace tavrin::platform
