# Dependencies of the Windows cross build (mingw-w64 on Linux).
#
# - libcurl: a static Schannel build whose install prefix is passed as
#   TAVRIN_WINDOWS_CURL_PREFIX (scripts/build-windows.sh builds and caches it).
# - RapidJSON: header-only, taken from the host through a folder that holds
#   nothing but it, so no other Linux header can reach the Windows compiler.
# - GoogleTest: built from its source tree with this project.

# mingw-w64's g++ 12 with optimisation reports reads past the end inside
# std::string built from initializer lists that cannot happen.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-array-bounds)
endif()

set(TAVRIN_WINDOWS_CURL_PREFIX "" CACHE PATH "Install prefix of libcurl built for Windows")
if(TAVRIN_WINDOWS_CURL_PREFIX)
  set(CURL_DIR "${TAVRIN_WINDOWS_CURL_PREFIX}/lib/cmake/CURL" CACHE PATH "" FORCE)
endif()

set(TAVRIN_HOST_RAPIDJSON "/usr/include/rapidjson" CACHE PATH "RapidJSON headers on the host")
set(tavrin_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${tavrin_host_headers}")
file(CREATE_LINK "${TAVRIN_HOST_RAPIDJSON}" "${tavrin_host_headers}/rapidjson" SYMBOLIC)
set(tavrin_host_packages "${CMAKE_BINARY_DIR}/host-packages/RapidJSON")
file(WRITE "${tavrin_host_packages}/RapidJSONConfig.cmake"
     "set(RAPIDJSON_INCLUDE_DIRS \"${tavrin_host_headers}\")\n"
     "set(RapidJSON_INCLUDE_DIRS \"${tavrin_host_headers}\")\n")
set(RapidJSON_DIR "${tavrin_host_packages}" CACHE PATH "" FORCE)

# Test programs are listed when ctest runs, under the emulator, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

set(TAVRIN_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")

# Adds the GoogleTest targets under the names find_package(GTest) gives.
macro(tavrin_add_googletest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory("${TAVRIN_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # Third-party code is not held to the project's warning flags.
  set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_OPTIONS "")
  foreach(library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endmacro()
