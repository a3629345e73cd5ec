# The packages, made by CPack in the build folder:
#   cpack -G DEB   ricerca_<version>_<architecture>.deb (the architecture
#                  dpkg names, or in a cross build the target's), the
#                  program in /usr/bin, its manual page, and its copyright
#                  and changelog in /usr/share/doc/ricerca
#   cpack -G TGZ   ricerca-<version>-Linux-<processor>.tar.gz, the same
#                  files in bin/ and share/
#   cpack -G ZIP   in the Windows build, ricerca-<version>-win64.zip:
#                  ricerca.exe, LEGGIMI.txt (how to start it) and
#                  LICENSE.txt
# The Debian package's Depends are found by dpkg-shlibdeps (package
# dpkg-dev) in the symbols files of the libraries the program links: those
# dpkg installed, or in a cross build those of the target's packages,
# unpacked beforehand by cmake/librerie_deb.sh in RICERCA_LIBRERIE_DEB
# (cmake/librerie_deb.sh arm64 build-arm64/librerie-deb).
# The packages are the same bytes whenever they are made
# (cmake/riproducibile.cmake).
set(CPACK_PACKAGE_NAME ricerca)
set(CPACK_PACKAGE_VENDOR ricerca)
set(CPACK_PACKAGE_CONTACT "Manutentori di ricerca <ricerca@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "keeps a list of short strings and searches their words")
set(CPACK_PACKAGE_DESCRIPTION [=[
An interactive console tool, in Italian, that appends strings of up to 40
characters to stringhe.txt and counts the words of that file equal to a
search text and the longer words that contain it, writing the result as an
HTML report, indexs.html, that it offers to open in the default browser.

In italiano: ricerca di stringhe e sottostringhe in un file.]=])
# The program stripped as Debian strips it (dh_strip): no symbols, and no
# .comment and .note sections either, which only name the compilers.
set(CPACK_STRIP_FILES ON)
if(NOT WIN32)
  set(ricerca_installato
    "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ricerca")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        --remove-section=.comment --remove-section=.note
        \"${ricerca_installato}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()
# Packages hold directories as users expect them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # Notepad shows CR LF line ends whatever its version.
  configure_file(${CMAKE_SOURCE_DIR}/doc/LEGGIMI.txt.in
    ${CMAKE_BINARY_DIR}/LEGGIMI.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE
    ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/LEGGIMI.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
    DESTINATION .)
else()
  set(CPACK_GENERATOR DEB TGZ)
  # The tarballs of two processors apart by name.
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
  # The target's architecture, as dpkg names it, from the compiler's
  # multiarch triplet (aarch64-linux-gnu: arm64).
  find_program(RICERCA_DPKG_ARCHITECTURE dpkg-architecture)
  if(RICERCA_DPKG_ARCHITECTURE AND CMAKE_CXX_LIBRARY_ARCHITECTURE)
    execute_process(COMMAND ${RICERCA_DPKG_ARCHITECTURE}
      -t ${CMAKE_CXX_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(WARNING "No Debian architecture for "
      "${CMAKE_CXX_LIBRARY_ARCHITECTURE} (dpkg-architecture, package "
      "dpkg-dev): cpack -G DEB would name this machine's")
  else()
    # cpack runs, for dpkg-shlibdeps, a script that reads the symbols
    # files of the target's libraries as if they were being built here.
    set(RICERCA_LIBRERIE_DEB "${CMAKE_BINARY_DIR}/librerie-deb" CACHE PATH
      "The target's C and C++ library packages, cmake/librerie_deb.sh's")
    set(ricerca_architettura ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
    set(ricerca_shlibdeps
      "${CMAKE_BINARY_DIR}/dpkg-shlibdeps-${ricerca_architettura}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/dpkg-shlibdeps.in
      "${ricerca_shlibdeps}" @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE
      OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(ricerca_shlibdeps_file "${CMAKE_BINARY_DIR}/CPackShlibdeps.cmake")
    file(CONFIGURE OUTPUT "${ricerca_shlibdeps_file}" @ONLY CONTENT [=[
# Written by cmake/pacchetti.cmake: CPack's DEB generator runs this one.
set(SHLIBDEPS_EXECUTABLE "@ricerca_shlibdeps@" CACHE FILEPATH "" FORCE)
]=])
    list(APPEND RICERCA_CPACK_PROGETTO "${ricerca_shlibdeps_file}")
  endif()
endif()
# Multi-Arch: foreign, as for any program whose use does not depend on its
# processor: it satisfies the Depends of packages of every architecture.
# CPack 3.25 has no variable for the field; it writes each field as a
# "Name: value" line, so the field rides on the line of Priority.
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional\nMulti-Arch: foreign")
# The opener of the report; the program works without it, and says so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

# What cpack reads before it makes each package: the files listed in
# RICERCA_CPACK_PROGETTO (the time, cmake/riproducibile.cmake; the cross
# build's dpkg-shlibdeps, above).
if(RICERCA_CPACK_PROGETTO)
  set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackProgetto.cmake")
  set(ricerca_testo "# Written by cmake/pacchetti.cmake.\n")
  foreach(ricerca_file IN LISTS RICERCA_CPACK_PROGETTO)
    string(APPEND ricerca_testo "include(\"${ricerca_file}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}"
    CONTENT "${ricerca_testo}" @ONLY)
endif()

include(CPack)
