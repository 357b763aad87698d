/*
 * Sorts a libcurl result code into one of four kinds and builds the client's error text. The
 * address is appended when one is given, except for build failures.
 */
#include "service/http_error.h"

namespace tavrin {
namespace {

enum class FailureKind { kBuilding, kSending, kRedirect, kBody };

FailureKind kind_of(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_FAILED_INIT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return FailureKind::kBuilding;
    case CURLE_TOO_MANY_REDIRECTS:
      return FailureKind::kRedirect;
    case CURLE_READ_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_SEND_FAIL_REWIND:
      return FailureKind::kBody;
    // Any other code, timeouts and TLS failures included, counts as a failure to send.
    default:
      return FailureKind::kSending;
  }
}

}  // namespace

std::string http_error_text(CURLcode code, std::string_view url) {
  std::string text;
  switch (kind_of(code)) {
    case FailureKind::kBuilding:
      // Returns before the address is appended, so a build failure never names one.
      return "builder error";
    case FailureKind::kSending:
      text = "error sending request";
      break;
    case FailureKind::kRedirect:
      text = "error following redirect";
      break;
    case FailureKind::kBody:
      text = "request or response body error";
      break;
  }
  if (!url.empty()) text += " for url (" + std::string(url) + ")";
  return text;
}

std::string http_body_error_text(std::string_view url) {
  return "error decoding response body for url (" + std::string(url) + ")";
}

}  // namespace tavrin
