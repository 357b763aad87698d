#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace tavrin::testing_support {

// A self-signed certificate for the address 127.0.0.1, made fresh for a test run.
struct TestCertificate {
  std::unique_ptr<X509, decltype(&X509_free)> certificate{nullptr, X509_free};
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  std::string pem;  // the certificate, to be trusted as a root
};

TestCertificate make_loopback_certificate();

// A root named `root_name`, and a certificate for 127.0.0.1 that it signed.
struct TestChain {
  TestCertificate root;
  TestCertificate server;
};

TestChain make_loopback_chain(const char* root_name);

}  // namespace tavrin::testing_support
