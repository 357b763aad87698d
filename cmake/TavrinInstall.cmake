# What `cmake --install` puts under the prefix, and the manual page and shell
# completions the build generates for it from the grammar table.
#
# Linux and other Unix systems:
#   bin/tavrin-cli
#   share/man/man1/tavrin-cli.1
#   share/bash-completion/completions/tavrin-cli
#   share/zsh/vendor-completions/_tavrin-cli
#   share/fish/vendor_completions.d/tavrin-cli.fish
#   share/doc/tavrin-cli/README.md
# Windows (everything in one folder, as the .zip holds it):
#   tavrin-cli.exe, tavrin-cli.ps1, README.md
#
# The development server, the sign-in library and the test programs are not installed.

include(GNUInstallDirs)

# A Release install is stripped, whether by `cmake --install`, cpack or the .deb.
install(CODE [[
  if(CMAKE_INSTALL_CONFIG_NAME STREQUAL "Release")
    set(CMAKE_INSTALL_DO_STRIP TRUE)
  endif()
]])

# The generator is a program of this build; a cross build cannot run its own, so it
# is handed one built for this machine (scripts/package.sh does).
set(TAVRIN_DOCS_GENERATOR "" CACHE FILEPATH
    "tavrin-cli-docs built for the build machine, for a cross build")
set(TAVRIN_DOCS_DIR "${PROJECT_BINARY_DIR}/docs")
set(tavrin_docs_files tavrin-cli.1 tavrin-cli.bash _tavrin-cli tavrin-cli.fish tavrin-cli.ps1)
list(TRANSFORM tavrin_docs_files PREPEND "${TAVRIN_DOCS_DIR}/" OUTPUT_VARIABLE tavrin_docs_paths)

set(tavrin_docs_command "")
if(TAVRIN_DOCS_GENERATOR)
  set(tavrin_docs_command "${TAVRIN_DOCS_GENERATOR}")
  set(tavrin_docs_depends "${TAVRIN_DOCS_GENERATOR}")
elseif(NOT CMAKE_CROSSCOMPILING)
  set(tavrin_docs_command "$<TARGET_FILE:tavrin-cli-docs>")
  set(tavrin_docs_depends tavrin-cli-docs)
else()
  message(STATUS "No TAVRIN_DOCS_GENERATOR: the manual and completions are left out of this cross build")
endif()

if(tavrin_docs_command)
  add_custom_command(
    OUTPUT ${tavrin_docs_paths}
    COMMAND ${tavrin_docs_command} "${TAVRIN_DOCS_DIR}"
    DEPENDS ${tavrin_docs_depends}
    COMMENT "Generating the manual page and shell completions from the grammar table"
    VERBATIM)
  add_custom_target(tavrin_docs ALL DEPENDS ${tavrin_docs_paths})
endif()

if(WIN32)
  install(TARGETS tavrin-cli RUNTIME DESTINATION .)
  install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION .)
  if(tavrin_docs_command)
    install(FILES "${TAVRIN_DOCS_DIR}/tavrin-cli.ps1" DESTINATION .)
  endif()
else()
  install(TARGETS tavrin-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  if(tavrin_docs_command)
    install(FILES "${TAVRIN_DOCS_DIR}/tavrin-cli.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    install(FILES "${TAVRIN_DOCS_DIR}/tavrin-cli.bash"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions"
            RENAME tavrin-cli)
    install(FILES "${TAVRIN_DOCS_DIR}/_tavrin-cli"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions")
    install(FILES "${TAVRIN_DOCS_DIR}/tavrin-cli.fish"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d")
  endif()
endif()
