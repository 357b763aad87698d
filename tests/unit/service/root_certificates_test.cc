#include "service/root_certificates.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace tavrin {
namespace {

TEST(BuiltInRootCertificates, HoldTheWholeBundleAsReadableCertificates) {
  const std::string_view pem = built_in_root_certificates();
  ASSERT_TRUE(pem.starts_with("-----BEGIN CERTIFICATE-----")) << pem.substr(0, 40);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  std::unique_ptr<STACK_OF(X509_INFO), void (*)(STACK_OF(X509_INFO)*)> infos(
      PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr),
      [](STACK_OF(X509_INFO) * list) { sk_X509_INFO_pop_free(list, X509_INFO_free); });
  ASSERT_NE(infos, nullptr);
  // A public bundle holds well over a hundred roots; a truncated one would not parse at all.
  EXPECT_GT(sk_X509_INFO_num(infos.get()), 100);
}

}  // namespace
}  // namespace tavrin
