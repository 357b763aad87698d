#pragma once

#include <curl/curl.h>

#include <memory>
#include <string_view>

namespace tavrin {

// Root certificates that clients trust. How they reach the TLS library depends
// on the library (tls_roots_openssl.cc, tls_roots_schannel.cc); where it can,
// the bundle is read once per run, and only when a TLS connection needs it.
class TrustedRoots;

// The roots built into the program, shared by every client of the run.
std::shared_ptr<TrustedRoots> built_in_trusted_roots();

// Other roots (PEM text, copied); only tests use this.
std::shared_ptr<TrustedRoots> trusted_roots_from_pem(std::string_view pem);

// Starts the TLS library without reading any system-wide configuration of
// it. Called before the transfer library's own global set-up.
void prepare_tls_library();

// Makes the TLS connections of `handle`, to servers and to proxies, trust
// exactly `roots` and no certificate store of the system. `roots` must outlive
// the handle.
CURLcode trust_only(CURL* handle, TrustedRoots& roots);

// How many times a bundle of roots has been parsed in this process, so that
// tests can see that a plain-http run parses none.
int trusted_roots_parse_count();

}  // namespace tavrin
