#pragma once

#include <curl/curl.h>

#include <memory>
#include <string_view>

namespace tavrin {

// Root certificates that clients trust. How they reach the TLS library depends
// on the library (tls_roots_openssl.cc, tls_roots_schannel.cc); where it can,
// a root is decoded only when a TLS handshake needs it, and once per run.
class TrustedRoots;

// The roots built into the program, shared by every client of the run.
std::shared_ptr<TrustedRoots> built_in_trusted_roots();

// Other roots (PEM text, copied); only tests use this.
std::shared_ptr<TrustedRoots> trusted_roots_from_pem(std::string_view pem);

// Sets up the transfer library, once per process; with OpenSSL, the TLS
// library is started first so that it reads no system-wide configuration file.
CURLcode start_transfer_library();

// Makes the TLS connections of `handle`, to servers and to proxies, trust
// exactly `roots` and no certificate store of the system. `roots` must outlive
// the handle.
CURLcode trust_only(CURL* handle, TrustedRoots& roots);

// How many root certificates have been decoded in this process (a bundle
// given as PEM text is decoded whole when given), so that tests can see that
// a plain-http run decodes none and a TLS handshake only the root it needs.
int trusted_roots_decoded_count();

}  // namespace tavrin
