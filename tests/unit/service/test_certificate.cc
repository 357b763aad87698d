/*
 * Makes throwaway certificates with P-256 keys for TLS tests. make_certificate fills in a serial
 * number, a validity window from an hour ago to a day ahead, the CN, basic constraints and an
 * optional subject alternative name, signs with SHA-256 by the issuer or by itself, and keeps a
 * PEM copy. make_loopback_certificate gives one self-signed authority for 127.0.0.1.
 * make_loopback_chain makes a root first, because its key and subject are needed to sign the
 * server certificate.
 */
#include "test_certificate.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace tavrin::testing_support {
namespace {

// The context has no configuration database and uses the certificate as both issuer and subject.
// X509_add_ext stores its own copy, so the made extension is freed here.
void add_extension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) throw std::runtime_error("extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A certificate for `name`, signed by `issuer` (itself when null).
TestCertificate make_certificate(const char* name, bool is_authority, const char* alt_name,
                                 const TestCertificate* issuer) {
  TestCertificate out;
  out.key.reset(EVP_EC_gen("P-256"));
  if (!out.key) throw std::runtime_error("key");
  out.certificate.reset(X509_new());
  X509* certificate = out.certificate.get();
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Backdated one hour so the certificate is already valid if the two clocks differ slightly.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, out.key.get());
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  // With no issuer the certificate signs itself: its issuer name is its own subject and its own
  // key signs it.
  X509* signer = issuer != nullptr ? issuer->certificate.get() : certificate;
  EVP_PKEY* signing_key = issuer != nullptr ? issuer->key.get() : out.key.get();
  X509_set_issuer_name(certificate, X509_get_subject_name(signer));
  // An authority gets a critical CA:TRUE so it can be trusted as a root that signs others; a
  // server certificate gets CA:FALSE.
  add_extension(certificate, NID_basic_constraints, is_authority ? "critical,CA:TRUE" : "CA:FALSE");
  if (alt_name != nullptr) add_extension(certificate, NID_subject_alt_name, alt_name);
  if (X509_sign(certificate, signing_key, EVP_sha256()) == 0) throw std::runtime_error("sign");

  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(bio.get(), certificate);
  char* data = nullptr;
  // The pointer points into the BIO's buffer, so the bytes are copied into pem before the BIO is
  // freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  out.pem.assign(data, static_cast<std::size_t>(size));
  return out;
}

}  // namespace

TestCertificate make_loopback_certificate() {
  return make_certificate("127.0.0.1", true, "IP:127.0.0.1", nullptr);
}

TestChain make_loopback_chain(const char* root_name) {
  TestChain chain;
  chain.root = make_certificate(root_name, true, nullptr, nullptr);
  // The root's certificate and key sign the server certificate, so the root must be complete at
  // this point.
  chain.server = make_certificate("127.0.0.1", false, "IP:127.0.0.1", &chain.root);
  return chain;
}

}  // namespace tavrin::testing_support
