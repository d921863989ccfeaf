# What `make install` and `make package` put on a system, and the Debian
# package itself (cpack): the program, its manual page, its shell completion,
# the copyright file and the changelog.

include(GNUInstallDirs)

# The release date, written once: the manual page's title line holds it, and
# the changelog's entry takes it from there.
file(STRINGS ${CMAKE_SOURCE_DIR}/docs/tpk320.1 marqueon_title_line REGEX "^\\.TH " LIMIT_COUNT 1)
if(NOT marqueon_title_line MATCHES "\"([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\"")
  message(FATAL_ERROR "docs/tpk320.1: the .TH line holds no date YYYY-MM-DD: ${marqueon_title_line}")
endif()
set(MARQUEON_RELEASE_DATE ${CMAKE_MATCH_1})

include(${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)

# The changelog: one entry for this version, dated by the release date.
execute_process(COMMAND date -u -R -d "${MARQUEON_RELEASE_DATE} 00:00:00 UTC"
                OUTPUT_VARIABLE marqueon_changelog_date OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(marqueon_package_folder ${CMAKE_BINARY_DIR}/packaging)
file(WRITE ${marqueon_package_folder}/changelog
     "marqueon (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Marqueon ${PROJECT_VERSION}, the text-mode catalogue of a movie collection\n"
     "    on video tapes, run as tpk320.\n\n"
     " -- ${MARQUEON_MAINTAINER}  ${marqueon_changelog_date}\n")

# The manual page and the changelog compressed as Debian wants them: gzip -9
# without a name or a time in the header, so that two builds are the same.
function(marqueon_gzip source target)
  add_custom_command(OUTPUT ${target}
                     COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${source} ${target}
                     DEPENDS ${source} VERBATIM)
endfunction()
marqueon_gzip(${CMAKE_SOURCE_DIR}/docs/tpk320.1 ${marqueon_package_folder}/tpk320.1.gz)
marqueon_gzip(${marqueon_package_folder}/changelog ${marqueon_package_folder}/changelog.gz)
add_custom_target(marqueon_packaging ALL
                  DEPENDS ${marqueon_package_folder}/tpk320.1.gz ${marqueon_package_folder}/changelog.gz)

install(TARGETS tpk320 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The spreadsheet module, in the package's private library folder, where the
# installed tpk320 looks for it (CMakeLists.txt). Not a library for others:
# no soname, no link, not executable.
install(TARGETS marqueon_sheets LIBRARY DESTINATION ${MARQUEON_SHEET_MODULE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# A stripped install (the package's) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${CMAKE_INSTALL_BINDIR}/tpk320 ${MARQUEON_SHEET_MODULE_DIR}/${MARQUEON_SHEET_MODULE_FILE})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")
install(FILES ${marqueon_package_folder}/tpk320.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${marqueon_package_folder}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Completion: bash-completion looks in share/bash-completion/completions of
# every prefix; zsh in /usr/share/zsh/vendor-completions for the system's
# packages and in share/zsh/site-functions of any other prefix.
install(FILES ${CMAKE_SOURCE_DIR}/completion/tpk320.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tpk320)
# And a system install (the package's) tells lintian what is meant as it is.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(marqueon_zsh_folder \"\${CMAKE_INSTALL_PREFIX}/share/zsh/vendor-completions\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/lintian/overrides\" TYPE FILE
         FILES \"${CMAKE_SOURCE_DIR}/packaging/lintian-overrides\" RENAME marqueon)
  else()
    set(marqueon_zsh_folder \"\${CMAKE_INSTALL_PREFIX}/share/zsh/site-functions\")
  endif()
  file(INSTALL DESTINATION \"\${marqueon_zsh_folder}\" TYPE FILE
       FILES \"${CMAKE_SOURCE_DIR}/completion/_tpk320\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marqueon)
set(CPACK_PACKAGE_CONTACT "${MARQUEON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MARQUEON_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode catalogue of a movie collection on video tapes")
set(CPACK_PACKAGE_DESCRIPTION
    "The command tpk320 keeps a home collection of movies on video tapes in two\n"
    "small files on a data drive and shows it in an 80 by 25 text screen: movies\n"
    "are added through an entry form, found by the beginning of their title to be\n"
    "edited or deleted, sorted by tape number or by title, and listed on the\n"
    "screen or on a printer. Collections kept with the MS-DOS program of the same\n"
    "name load unchanged.\n"
    "\n"
    "Beside the screens, tpk320 has command-line tools that export, import, search\n"
    "and check the collection, and list or restore its backups.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
find_program(MARQUEON_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(MARQUEON_FILE file)
if(MARQUEON_DPKG_SHLIBDEPS AND MARQUEON_FILE)
  # The libraries' packages as the binary needs them, and those of the
  # libraries it loads only when a run uses them (the curses library for the
  # screens, the sound card's, the readers' confinement), which no link names.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6, libtinfo6, libasound2 | libasound2t64, libseccomp2")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, libasound2 | libasound2t64, liborcus-0.17-0, liborcus-spreadsheet-model-0.17-0, libxlsxwriter4, libminizip1, libseccomp2")
endif()
include(CPack)
