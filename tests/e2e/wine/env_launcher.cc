// tavrin-e2e-launcher.exe PROGRAM [ARGS...]
//
// Wine fills a program's environment with values of its own (APPDATA of its
// user profile, COMPUTERNAME, ...), whatever the Linux side passed. An
// end-to-end test needs the environment it chose, so the harness passes each
// of its variables a second time as TAVRIN_E2E_ENV_{NAME}; this launcher
// starts PROGRAM with the system's own variables and exactly those, passes the
// rest of its command line on unchanged, and ends with the program's status.

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

namespace {

constexpr std::wstring_view kPassedPrefix = L"TAVRIN_E2E_ENV_";

// What every Windows program expects to find, and wine's own settings.
bool is_system_variable(std::wstring_view name) {
  static constexpr std::wstring_view kKept[] = {
      L"ALLUSERSPROFILE", L"COMMONPROGRAMFILES", L"COMSPEC",    L"PATH", L"PATHEXT", L"PROGRAMDATA",
      L"PROGRAMFILES",    L"SYSTEMDRIVE",        L"SYSTEMROOT", L"TEMP", L"TMP",     L"WINDIR"};
  std::wstring upper(name);
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  if (upper.starts_with(L"WINE")) return true;
  for (std::wstring_view kept : kKept) {
    if (upper == kept) return true;
  }
  return false;
}

// Names compare without regard to case on Windows.
struct NoCase {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return ::_wcsicmp(a.c_str(), b.c_str()) < 0;
  }
};

std::wstring chosen_environment() {
  std::map<std::wstring, std::wstring, NoCase> chosen;
  wchar_t* block = ::GetEnvironmentStringsW();
  std::map<std::wstring, std::wstring, NoCase> passed;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    const std::size_t equals = text.find(L'=', 1);
    if (equals == std::wstring_view::npos) continue;
    const std::wstring name(text.substr(0, equals));
    const std::wstring value(text.substr(equals + 1));
    if (name.starts_with(kPassedPrefix)) {
      passed[name.substr(kPassedPrefix.size())] = value;
    } else if (is_system_variable(name)) {
      chosen[name] = value;
    }
  }
  ::FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : passed) {
    // The test's PATH is a Linux one; the program keeps the system's.
    if (::_wcsicmp(name.c_str(), L"PATH") != 0) chosen[name] = value;
  }
  std::wstring environment;
  for (const auto& [name, value] : chosen) environment += name + L"=" + value + L'\0';
  environment += L'\0';
  return environment;
}

// The command line after the launcher's own name, as the C runtime skips it.
const wchar_t* after_first_argument(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int wmain() {
  std::wstring command_line = after_first_argument(::GetCommandLineW());
  std::wstring environment = chosen_environment();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                        &process)) {
    return 127;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
