#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <atomic>
#include <mutex>
#include <string>

#include "service/root_certificates.h"
#include "service/tls_roots.h"

namespace tavrin {

// The bundle's text, and the certificate store made from it on first use.
class TrustedRoots {
 public:
  explicit TrustedRoots(std::string_view pem) : pem_(pem) {}
  explicit TrustedRoots(std::string&& owned) : owned_(std::move(owned)), pem_(owned_) {}
  TrustedRoots(const TrustedRoots&) = delete;
  TrustedRoots& operator=(const TrustedRoots&) = delete;
  ~TrustedRoots() { X509_STORE_free(store_); }

  // Null when the bundle holds no certificate or memory ran out.
  X509_STORE* store() {
    std::call_once(parsed_, [this] { store_ = parse(); });
    return store_;
  }

 private:
  X509_STORE* parse() const;

  std::string owned_;
  std::string_view pem_;
  std::once_flag parsed_;
  X509_STORE* store_ = nullptr;
};

namespace {

std::atomic<int> parse_count{0};

struct InfoListDeleter {
  void operator()(STACK_OF(X509_INFO) * list) const { sk_X509_INFO_pop_free(list, X509_INFO_free); }
};

// Called by the transfer library for each new TLS connection, after its own
// set-up: the store made from our roots replaces whatever it holds.
CURLcode on_ssl_context(CURL*, void* ssl_context, void* user) noexcept {
  try {
    X509_STORE* store = static_cast<TrustedRoots*>(user)->store();
    if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_context), store);
    return CURLE_OK;
  } catch (...) {
    // No exception may cross back into C code.
    return CURLE_OUT_OF_MEMORY;
  }
}

}  // namespace

X509_STORE* TrustedRoots::parse() const {
  parse_count.fetch_add(1, std::memory_order_relaxed);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem_.data(), static_cast<int>(pem_.size())), BIO_free);
  if (!bio) return nullptr;
  std::unique_ptr<STACK_OF(X509_INFO), InfoListDeleter> infos(
      PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
  if (!infos) return nullptr;
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return nullptr;
  int added = 0;
  for (int i = 0; i < sk_X509_INFO_num(infos.get()); ++i) {
    const X509_INFO* info = sk_X509_INFO_value(infos.get(), i);
    if (info->x509 != nullptr && X509_STORE_add_cert(store, info->x509) == 1) ++added;
  }
  if (added == 0) {
    X509_STORE_free(store);
    return nullptr;
  }
  // As the transfer library sets up its own store: a trusted intermediate
  // ends a chain, and trusted certificates are looked at first.
  X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
  return store;
}

std::shared_ptr<TrustedRoots> built_in_trusted_roots() {
  static const std::shared_ptr<TrustedRoots> roots =
      std::make_shared<TrustedRoots>(built_in_root_certificates());
  return roots;
}

std::shared_ptr<TrustedRoots> trusted_roots_from_pem(std::string_view pem) {
  return std::make_shared<TrustedRoots>(std::string(pem));
}

void prepare_tls_library() {
  // Once loaded without its configuration file, the library keeps it so even
  // when the transfer library's set-up asks for it afterwards.
  OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
}

CURLcode trust_only(CURL* handle, TrustedRoots& roots) {
  // No file or folder of the system's is read.
  curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(handle, CURLOPT_PROXY_CAINFO, nullptr);
  curl_easy_setopt(handle, CURLOPT_PROXY_CAPATH, nullptr);
  if (CURLcode code = curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context)) {
    return code;
  }
  return curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &roots);
}

int trusted_roots_parse_count() { return parse_count.load(std::memory_order_relaxed); }

}  // namespace tavrin
