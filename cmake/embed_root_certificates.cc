// Build-time program: embed_root_certificates <PEM bundle> <source file>
//
// Writes a C++ source that holds each certificate of the bundle in DER, with
// an index by the hash OpenSSL gives its subject name, so that the program
// carries its own public roots and a TLS handshake decodes only the roots its
// chain names (service/root_certificate_index.h). The bundle is decoded here,
// once per build, instead of on every run.
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Root {
  std::uint32_t subject_hash = 0;
  std::vector<unsigned char> der;
};

struct InfoListDeleter {
  void operator()(STACK_OF(X509_INFO) * list) const { sk_X509_INFO_pop_free(list, X509_INFO_free); }
};

bool read_file(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Every certificate of the bundle, in bundle order, exact repeats left out.
bool read_roots(const std::string& pem, std::vector<Root>& roots) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  if (!bio) return false;
  std::unique_ptr<STACK_OF(X509_INFO), InfoListDeleter> infos(
      PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
  if (!infos) return false;
  for (int i = 0; i < sk_X509_INFO_num(infos.get()); ++i) {
    X509* certificate = sk_X509_INFO_value(infos.get(), i)->x509;
    if (certificate == nullptr) continue;
    int ok = 0;
    const unsigned long hash =
        X509_NAME_hash_ex(X509_get_subject_name(certificate), nullptr, nullptr, &ok);
    // With its trust settings, if the bundle gives any ("TRUSTED CERTIFICATE").
    const int length = i2d_X509_AUX(certificate, nullptr);
    if (!ok || length <= 0) return false;
    Root root{static_cast<std::uint32_t>(hash), std::vector<unsigned char>(length)};
    unsigned char* out = root.der.data();
    if (i2d_X509_AUX(certificate, &out) != length) return false;
    const bool repeated = std::any_of(roots.begin(), roots.end(),
                                      [&](const Root& seen) { return seen.der == root.der; });
    if (!repeated) roots.push_back(std::move(root));
  }
  return true;
}

std::string source_for(const char* input, std::vector<Root> roots) {
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Root& a, const Root& b) { return a.subject_hash < b.subject_hash; });
  std::ostringstream out;
  out << "// Generated from " << input << " at build time; do not edit.\n"
      << "#include \"service/root_certificate_index.h\"\n\n"
      << "namespace tavrin {\nnamespace {\n\n";
  char hex[16];
  for (std::size_t i = 0; i < roots.size(); ++i) {
    out << "constexpr unsigned char kRoot" << i << "[] = {";
    for (std::size_t byte = 0; byte < roots[i].der.size(); ++byte) {
      // 24 bytes a line keeps the file readable and the compiler fast.
      out << (byte % 24 == 0 ? "\n    " : " ");
      std::snprintf(hex, sizeof hex, "0x%02x,", roots[i].der[byte]);
      out << hex;
    }
    out << "\n};\n";
  }
  out << "\nconstexpr IndexedRootCertificate kRoots[] = {\n";
  for (std::size_t i = 0; i < roots.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(roots[i].subject_hash));
    out << "    {0x" << hex << "u, kRoot" << i << ", sizeof kRoot" << i << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const IndexedRootCertificate> built_in_root_certificate_index() {\n"
      << "  return kRoots;\n}\n\n}  // namespace tavrin\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_root_certificates <PEM bundle> <source file>\n");
    return 2;
  }
  std::string pem;
  if (!read_file(argv[1], pem)) {
    std::fprintf(stderr, "root certificate bundle not found: %s\n", argv[1]);
    return 1;
  }
  std::vector<Root> roots;
  if (!read_roots(pem, roots) || roots.empty()) {
    std::fprintf(stderr, "root certificate bundle holds no readable certificate: %s\n", argv[1]);
    return 1;
  }
  const std::string source = source_for(argv[1], std::move(roots));
  // Rewritten only on change, so that an unchanged bundle rebuilds nothing.
  std::string existing;
  if (read_file(argv[2], existing) && existing == source) return 0;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
