/*
 * Builds the loopback callback address and the site's authorize address that carries it.
 */
#include "account/sign_in_address.h"

#include "service/query_encoding.h"

namespace tavrin {

std::string redirect_address(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/callback";
}

std::string sign_in_address(std::string_view site, std::string_view redirect,
                            std::string_view device, std::string_view challenge,
                            std::string_view state) {
  std::string address(site);
  address += "/account/authorize/?redirect=" + encode_query_value(redirect);
  address += "&device=" + encode_query_value(device);
  address += "&app=list";
  address += "&challenge=" + encode_query_value(challenge);
  address += "&state=" + encode_query_value(state);
  return address;
}

}  // namespace tavrin
