#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "service/root_certificate_index.h"
#include "service/tls_roots.h"

namespace tavrin {

// The roots, kept in DER and decoded one subject at a time: the certificate
// store starts empty, and OpenSSL asks the lookup below for the certificates
// of a subject name when it builds a chain. A handshake thus decodes the one
// root that signed the server's chain (or the few that share its subject
// name), not the hundred-odd of the bundle.
class TrustedRoots {
 public:
  // The built-in index: not copied.
  explicit TrustedRoots(std::span<const IndexedRootCertificate> index) : index_(index) {
    decoded_.resize(index_.size());
  }
  // A bundle given as PEM text: decoded whole now, to index it.
  explicit TrustedRoots(std::string_view pem);
  TrustedRoots(const TrustedRoots&) = delete;
  TrustedRoots& operator=(const TrustedRoots&) = delete;
  ~TrustedRoots() { X509_STORE_free(store_); }

  // The store shared by every TLS connection of the run; null when there is
  // no root at all or memory ran out.
  X509_STORE* store() {
    std::call_once(made_, [this] { store_ = make_store(); });
    return store_;
  }

  // Adds to `store` the roots whose subject is `name`, those not added yet.
  void add_roots_named(X509_STORE* store, const X509_NAME* name);

 private:
  X509_STORE* make_store();

  std::vector<std::vector<unsigned char>> owned_der_;
  std::vector<IndexedRootCertificate> owned_index_;
  std::span<const IndexedRootCertificate> index_;
  std::mutex decoding_;
  std::vector<bool> decoded_;  // by position in index_
  std::once_flag made_;
  X509_STORE* store_ = nullptr;
};

namespace {

std::atomic<int> decoded_count{0};

struct InfoListDeleter {
  void operator()(STACK_OF(X509_INFO) * list) const { sk_X509_INFO_pop_free(list, X509_INFO_free); }
};

// OpenSSL's hook for finding certificates by subject name, for the issuer of
// a certificate and, with partial chains allowed, for the certificate itself.
int get_roots_by_subject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name,
                         X509_OBJECT* found) noexcept {
  if (type != X509_LU_X509) return 0;
  try {
    auto* roots = static_cast<TrustedRoots*>(X509_LOOKUP_get_method_data(lookup));
    X509_STORE* store = X509_LOOKUP_get_store(lookup);
    roots->add_roots_named(store, name);
    // As OpenSSL's own lookups answer: the store's certificate, without a
    // reference of its own (the caller takes one).
    if (X509_STORE_lock(store) != 1) return 0;
    X509_OBJECT* stored =
        X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), X509_LU_X509, name);
    X509* certificate = stored != nullptr ? X509_OBJECT_get0_X509(stored) : nullptr;
    X509_STORE_unlock(store);
    if (certificate == nullptr || X509_OBJECT_set1_X509(found, certificate) != 1) return 0;
    X509_free(certificate);
    return 1;
  } catch (...) {
    // No exception may cross back into C code.
    return 0;
  }
}

const X509_LOOKUP_METHOD* roots_lookup_method() {
  static X509_LOOKUP_METHOD* const method = [] {
    X509_LOOKUP_METHOD* made = X509_LOOKUP_meth_new("tavrin built-in roots");
    if (made != nullptr) X509_LOOKUP_meth_set_get_by_subject(made, get_roots_by_subject);
    return made;
  }();
  return method;
}

// Called by the transfer library for each new TLS connection, after its own
// set-up: our store replaces whatever it holds.
CURLcode on_ssl_context(CURL*, void* ssl_context, void* user) noexcept {
  try {
    X509_STORE* store = static_cast<TrustedRoots*>(user)->store();
    if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_context), store);
    return CURLE_OK;
  } catch (...) {
    return CURLE_OUT_OF_MEMORY;
  }
}

}  // namespace

TrustedRoots::TrustedRoots(std::string_view pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  std::unique_ptr<STACK_OF(X509_INFO), InfoListDeleter> infos(
      bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i) {
    X509* certificate = sk_X509_INFO_value(infos.get(), i)->x509;
    if (certificate == nullptr) continue;
    decoded_count.fetch_add(1, std::memory_order_relaxed);
    int ok = 0;
    const unsigned long hash =
        X509_NAME_hash_ex(X509_get_subject_name(certificate), nullptr, nullptr, &ok);
    const int length = i2d_X509_AUX(certificate, nullptr);
    if (!ok || length <= 0) continue;
    std::vector<unsigned char>& der = owned_der_.emplace_back(static_cast<std::size_t>(length));
    unsigned char* out = der.data();
    i2d_X509_AUX(certificate, &out);
    owned_index_.push_back({static_cast<std::uint32_t>(hash), der.data(), der.size()});
  }
  std::stable_sort(owned_index_.begin(), owned_index_.end(),
                   [](const IndexedRootCertificate& a, const IndexedRootCertificate& b) {
                     return a.subject_hash < b.subject_hash;
                   });
  index_ = owned_index_;
  decoded_.resize(index_.size());
}

X509_STORE* TrustedRoots::make_store() {
  const X509_LOOKUP_METHOD* method = roots_lookup_method();
  if (index_.empty() || method == nullptr) return nullptr;
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return nullptr;
  X509_LOOKUP* lookup = X509_STORE_add_lookup(store, const_cast<X509_LOOKUP_METHOD*>(method));
  if (lookup == nullptr || X509_LOOKUP_set_method_data(lookup, this) != 1) {
    X509_STORE_free(store);
    return nullptr;
  }
  // As the transfer library sets up its own store: a trusted intermediate
  // ends a chain, and trusted certificates are looked at first.
  X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
  return store;
}

void TrustedRoots::add_roots_named(X509_STORE* store, const X509_NAME* name) {
  int ok = 0;
  const auto hash = static_cast<std::uint32_t>(X509_NAME_hash_ex(name, nullptr, nullptr, &ok));
  if (!ok) return;
  const auto by_hash = [](const IndexedRootCertificate& root, std::uint32_t wanted) {
    return root.subject_hash < wanted;
  };
  std::lock_guard lock(decoding_);
  // Every root under the hash, so that the store holds all certificates of
  // the subject at once, as OpenSSL expects of its cache; the store compares
  // the names themselves.
  for (auto it = std::lower_bound(index_.begin(), index_.end(), hash, by_hash);
       it != index_.end() && it->subject_hash == hash; ++it) {
    const auto position = static_cast<std::size_t>(it - index_.begin());
    if (decoded_[position]) continue;
    decoded_[position] = true;
    const unsigned char* der = it->der;
    X509* certificate = d2i_X509_AUX(nullptr, &der, static_cast<long>(it->size));
    if (certificate == nullptr) continue;
    decoded_count.fetch_add(1, std::memory_order_relaxed);
    // The store takes a reference of its own.
    X509_STORE_add_cert(store, certificate);
    X509_free(certificate);
  }
}

std::shared_ptr<TrustedRoots> built_in_trusted_roots() {
  static const std::shared_ptr<TrustedRoots> roots =
      std::make_shared<TrustedRoots>(built_in_root_certificate_index());
  return roots;
}

std::shared_ptr<TrustedRoots> trusted_roots_from_pem(std::string_view pem) {
  return std::make_shared<TrustedRoots>(pem);
}

CURLcode start_transfer_library() {
  static const CURLcode started = [] {
    // Once started without its configuration file, the TLS library keeps it
    // so even when the transfer library's set-up asks for it.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    return curl_global_init(CURL_GLOBAL_DEFAULT);
  }();
  return started;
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

int trusted_roots_decoded_count() { return decoded_count.load(std::memory_order_relaxed); }

}  // namespace tavrin
