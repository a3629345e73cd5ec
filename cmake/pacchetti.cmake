# The packages, made by CPack in the build folder:
#   cpack -G DEB   ricerca_<version>_<architecture>.deb (the architecture
#                  dpkg names), the program in /usr/bin and its manual page
#   cpack -G TGZ   ricerca-<version>-Linux.tar.gz, bin/ and share/man/man1/
#   cpack -G ZIP   in the Windows build, ricerca-<version>-win64.zip:
#                  ricerca.exe and LEGGIMI.txt, how to start it
# The Debian package is for native builds: its Depends are found by
# dpkg-shlibdeps (package dpkg-dev) in what this machine's dpkg installed.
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
set(CPACK_STRIP_FILES ON)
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
  install(FILES ${CMAKE_BINARY_DIR}/LEGGIMI.txt DESTINATION .)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The opener of the report; the program works without it, and says so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

include(CPack)
