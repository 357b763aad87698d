#pragma once

#include <optional>
#include <string_view>

namespace morvane::signin {

// The authority (host and optional port) that follows `prefix` at the start of
// `text`, up to the first "/", "?" or "#". Nothing when the text does not begin
// with the prefix (byte for byte), or when the authority is empty or holds "@",
// "\", white space or a control character.
std::optional<std::string_view> authority_after(std::string_view text, std::string_view prefix);

}  // namespace morvane::signin
