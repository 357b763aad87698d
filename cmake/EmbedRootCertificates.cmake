# Script mode: cmake -DINPUT=<PEM bundle> -DOUTPUT=<source file> -P EmbedRootCertificates.cmake
# Writes a C++ source that holds the bundle's bytes, so the program carries its
# own public roots and never reads the system's certificate store.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "root certificate bundle not found: ${INPUT}")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "root certificate bundle is empty: ${INPUT}")
endif()
# 32 bytes a line keeps the file readable and the compiler fast.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n    " bytes "${bytes}")
set(content "// Generated from ${INPUT} at build time; do not edit.
#include \"service/root_certificates.h\"

namespace tavrin {
namespace {

constexpr unsigned char kRootCertificates[] = {
    ${bytes}
};

}  // namespace

std::string_view built_in_root_certificates() {
  return std::string_view(reinterpret_cast<const char*>(kRootCertificates), sizeof kRootCertificates);
}

}  // namespace tavrin
")
# Rewrite only on change, so an unchanged bundle rebuilds nothing.
file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
