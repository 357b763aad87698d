#include <string>

#include "service/root_certificates.h"
#include "service/tls_roots.h"

namespace tavrin {

// Schannel takes no store of ours: the bundle's text goes to the transfer
// library, which reads it when a TLS connection is made.
class TrustedRoots {
 public:
  explicit TrustedRoots(std::string_view pem) : pem_(pem) {}
  explicit TrustedRoots(std::string&& owned) : owned_(std::move(owned)), pem_(owned_) {}
  TrustedRoots(const TrustedRoots&) = delete;
  TrustedRoots& operator=(const TrustedRoots&) = delete;

  std::string_view pem() const { return pem_; }

 private:
  std::string owned_;
  std::string_view pem_;
};

std::shared_ptr<TrustedRoots> built_in_trusted_roots() {
  static const std::shared_ptr<TrustedRoots> roots =
      std::make_shared<TrustedRoots>(built_in_root_certificates());
  return roots;
}

std::shared_ptr<TrustedRoots> trusted_roots_from_pem(std::string_view pem) {
  return std::make_shared<TrustedRoots>(std::string(pem));
}

CURLcode start_transfer_library() {
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  return started;
}

CURLcode trust_only(CURL* handle, TrustedRoots& roots) {
  // Set once per client; the text is not copied (the roots outlive the handle).
  curl_blob blob{const_cast<char*>(roots.pem().data()), roots.pem().size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  // A library that cannot take them would fall back to the system's store.
  if (CURLcode code = curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob)) return code;
  curl_easy_setopt(handle, CURLOPT_PROXY_CAINFO, nullptr);
  curl_easy_setopt(handle, CURLOPT_PROXY_CAPATH, nullptr);
  return curl_easy_setopt(handle, CURLOPT_PROXY_CAINFO_BLOB, &blob);
}

// The TLS library parses the bundle itself, on each TLS connection.
int trusted_roots_decoded_count() { return 0; }

}  // namespace tavrin
