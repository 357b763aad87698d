#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrin {

// One root certificate in DER (with its trust settings, if its bundle gave
// any), under the hash OpenSSL gives its subject name (X509_NAME_hash_ex).
struct IndexedRootCertificate {
  std::uint32_t subject_hash = 0;
  const unsigned char* der = nullptr;
  std::size_t size = 0;
};

// The public roots built into the program for OpenSSL, made at build time from
// the PEM bundle TAVRIN_ROOT_CERTIFICATES names (cmake/embed_root_certificates.cc):
// sorted by subject_hash, so that a handshake decodes only the roots its
// certificate chain asks for.
std::span<const IndexedRootCertificate> built_in_root_certificate_index();

}  // namespace tavrin
