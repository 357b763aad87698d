# Packages made with cpack from an installed tree (scripts/package.sh makes both
# into dist/):
#   Linux:   a Debian package, tavrin-cli_<version>_<arch>.deb, whose Depends
#            dpkg-shlibdeps works out from the program's shared libraries;
#   Windows: tavrin-cli-<version>-win64.zip with tavrin-cli.exe, README.md and
#            the PowerShell completion tavrin-cli.ps1.
# The version is project(VERSION)'s, like the program's own -V.

set(CPACK_PACKAGE_NAME "tavrin-cli")
set(CPACK_PACKAGE_VENDOR "Tavrin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line client for the Tavrin to-do service")
set(CPACK_PACKAGE_DESCRIPTION
    "tavrin-cli signs in to a Morvane account through the browser and reads and changes the "
    "lists and tasks of the Tavrin to-do service from a terminal or a script. Every run "
    "prints one JSON value.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "tavrin-cli maintainers <tavrin-cli@users.noreply.github.com>")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "tavrin-cli-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Completions are found by the shells that have them installed; none is required.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
endif()

include(CPack)
