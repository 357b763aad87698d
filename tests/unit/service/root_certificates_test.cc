/*
 * Checks the built-in root index: it has more than 100 entries and is sorted by subject_hash. Each
 * entry's DER bytes parse as exactly one certificate, and its subject_hash equals OpenSSL's
 * X509_NAME_hash_ex of that certificate's subject, cut to 32 bits.
 */
#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "service/root_certificate_index.h"

namespace tavrin {
namespace {

TEST(BuiltInRootCertificates, HoldTheWholeBundleIndexedBySubject) {
  const auto index = built_in_root_certificate_index();
  // A public bundle holds well over a hundred roots.
  EXPECT_GT(index.size(), 100u);
  EXPECT_TRUE(std::is_sorted(index.begin(), index.end(), [](const auto& a, const auto& b) {
    return a.subject_hash < b.subject_hash;
  }));
  for (const IndexedRootCertificate& root : index) {
    const unsigned char* der = root.der;
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        d2i_X509_AUX(nullptr, &der, static_cast<long>(root.size)), X509_free);
    ASSERT_NE(certificate, nullptr);
    // d2i_X509_AUX moves der past the bytes it consumed, so equality here means the entry has no
    // trailing bytes.
    EXPECT_EQ(der, root.der + root.size) << "bytes left after the certificate";
    int ok = 0;
    const unsigned long hash =
        X509_NAME_hash_ex(X509_get_subject_name(certificate.get()), nullptr, nullptr, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(root.subject_hash, static_cast<std::uint32_t>(hash));
  }
}

}  // namespace
}  // namespace tavrin
