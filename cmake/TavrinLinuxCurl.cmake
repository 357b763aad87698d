# Which libcurl the Linux build links.
#
# By default the small static libcurl that scripts/build-linux-curl.sh builds
# from Debian's curl source (no library but OpenSSL),
# when it is there: Debian's shared libcurl loads some thirty libraries and
# initialises them at every start. TAVRIN_SYSTEM_CURL=ON links Debian's
# libcurl instead, which apt keeps up to date; so does a machine without the
# static build.
option(TAVRIN_SYSTEM_CURL "Link the system's shared libcurl instead of the static one" OFF)
set(TAVRIN_LINUX_CURL_PREFIX "/var/cache/tavrin-linux/curl"
    CACHE PATH "Install prefix of the static libcurl scripts/build-linux-curl.sh builds")
option(TAVRIN_STATIC_OPENSSL "With the static libcurl, link OpenSSL statically too" ON)
option(TAVRIN_STATIC_LIBSTDCXX "With the static libcurl, link the C++ runtime statically too" ON)

# FindOpenSSL keeps the libraries it found in the cache: when the kind asked
# for (static or shared) changes, they are looked up again.
function(tavrin_forget_openssl_found_as_other_kind static)
  set(wanted OFF)
  if(static)
    set(wanted ON)
  endif()
  # Builds configured before this choice existed found the shared libraries.
  set(found OFF)
  if(DEFINED CACHE{TAVRIN_OPENSSL_FOUND_STATIC})
    set(found ${TAVRIN_OPENSSL_FOUND_STATIC})
  endif()
  if(NOT found STREQUAL wanted)
    unset(OPENSSL_SSL_LIBRARY CACHE)
    unset(OPENSSL_CRYPTO_LIBRARY CACHE)
  endif()
  set(TAVRIN_OPENSSL_FOUND_STATIC ${wanted} CACHE INTERNAL "")
endfunction()

# Called once every folder is read, when the program's target exists.
function(tavrin_link_the_program_runtime_statically)
  target_link_options(tavrin-cli PRIVATE -static-libstdc++ -static-libgcc)
endfunction()

if(NOT TAVRIN_SYSTEM_CURL AND EXISTS "${TAVRIN_LINUX_CURL_PREFIX}/.complete")
  set(CURL_DIR "${TAVRIN_LINUX_CURL_PREFIX}/lib/cmake/CURL" CACHE PATH "" FORCE)
  set(OPENSSL_USE_STATIC_LIBS ${TAVRIN_STATIC_OPENSSL})
  tavrin_forget_openssl_found_as_other_kind(${TAVRIN_STATIC_OPENSSL})
  # Then the program loads only libc and libm. Only the program: tests and the
  # development server link Debian's cpp-httplib, a C++ library built against
  # the shared runtime; and the sanitizers intercept the shared runtime.
  if(TAVRIN_STATIC_LIBSTDCXX AND NOT TAVRIN_SANITIZE)
    cmake_language(DEFER CALL tavrin_link_the_program_runtime_statically)
  endif()
  file(STRINGS "${TAVRIN_LINUX_CURL_PREFIX}/.complete" tavrin_curl_source LIMIT_COUNT 1)
  message(STATUS "libcurl: static, ${tavrin_curl_source}, from ${TAVRIN_LINUX_CURL_PREFIX}")
else()
  # Forget a static build found before, and its CMake package.
  unset(CURL_DIR CACHE)
  set(CURL_NO_CURL_CMAKE ON)
  tavrin_forget_openssl_found_as_other_kind(OFF)
  message(STATUS "libcurl: the system's shared library")
endif()
