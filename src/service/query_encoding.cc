#include "service/query_encoding.h"

#include <curl/curl.h>

#include <memory>
#include <new>

namespace tavrin {

std::string encode_query_value(std::string_view text) {
  // libcurl escapes exactly the bytes outside RFC 3986's unreserved set, in
  // upper-case hexadecimal, and needs no handle or global set-up for it.
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
  if (!escaped) throw std::bad_alloc();
  return std::string(escaped.get());
}

}  // namespace tavrin
