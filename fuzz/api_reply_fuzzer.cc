// Turns a status and an arbitrary body into the reply's value or the
// "Tavrin returned {status}: {detail}" message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "json/json_value.h"
#include "service/api_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes choose the status (0 to 65535, so also the odd ones); the rest is the body.
  int status = 200;
  if (size >= 2) {
    status = (data[0] << 8) | data[1];
    data += 2;
    size -= 2;
  }
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto reply = tavrin::api_reply(status, std::string(body));
  const bool success = status >= 200 && status <= 299;
  if (reply.ok() != success) std::abort();
  if (!reply.ok()) {
    const std::string prefix = "Tavrin returned " + std::to_string(status) + ": ";
    if (!reply.error().message.starts_with(prefix)) std::abort();
  }
  (void)tavrin::reply_detail(tavrin::decode_reply_body(std::string(body)));
  return 0;
}
