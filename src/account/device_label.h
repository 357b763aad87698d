#pragma once

// The short name of this computer that the sign-in address carries to the site.

#include <optional>
#include <string>

namespace tavrin {

// Reads COMPUTERNAME, HOSTNAME and /etc/hostname.
std::string device_label();

// The label from the three sources' raw values, tried in this order; a source
// that is missing or not valid UTF-8 passes on to the next one.
std::string device_label_from(const std::optional<std::string>& computer_name,
                              const std::optional<std::string>& host_name,
                              const std::optional<std::string>& hostname_file);

}  // namespace tavrin
