/*
 * Builds the label that names this computer in the sign-in address, from the first usable of three
 * host-name sources, or a fixed label when none is usable.
 */
#include "account/device_label.h"

#include "base/text.h"
#include "platform/platform.h"

namespace tavrin {

std::string device_label_from(const std::optional<std::string>& computer_name,
                              const std::optional<std::string>& host_name,
                              const std::optional<std::string>& hostname_file) {
  // The order sets precedence: COMPUTERNAME, then HOSTNAME, then the file. With HOSTNAME "box" and
  // COMPUTERNAME unset, the label ends in " on box".
  for (const auto* source : {&computer_name, &host_name, &hostname_file}) {
    if (!source->has_value() || !is_valid_utf8(**source)) continue;
    // The first usable source decides, even when it holds only blanks.
    const std::string_view host = trim_white_space(**source);
    if (host.empty()) return "Tavrin CLI";
    return "Tavrin CLI on " + std::string(host);
  }
  return "Tavrin CLI";
}

std::string device_label() {
  // A missing or unreadable file leaves the optional empty, so that source is passed over.
  auto file = platform::read_whole_file("/etc/hostname");
  std::optional<std::string> hostname_file;
  if (file) hostname_file = std::move(*file);
  return device_label_from(platform::environment_variable("COMPUTERNAME"),
                           platform::environment_variable("HOSTNAME"), hostname_file);
}

}  // namespace tavrin
