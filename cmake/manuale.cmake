# The manual page ricerca(1), in Italian: doc/ricerca.1.in with the
# project's version put in, compressed as Debian packages ship their pages
# (gzip -9n: best compression, no name nor time stamp inside, so the same
# page always makes the same bytes), installed under man1.
#
# Sets RICERCA_MANUALE, the uncompressed page, for its lint test.
find_program(RICERCA_GZIP gzip)
if(NOT RICERCA_GZIP)
  message(FATAL_ERROR "gzip not found: it compresses the manual page "
    "(apt-get install gzip)")
endif()

set(RICERCA_MANUALE ${CMAKE_BINARY_DIR}/doc/ricerca.1)
configure_file(${CMAKE_SOURCE_DIR}/doc/ricerca.1.in ${RICERCA_MANUALE} @ONLY)

# -k keeps the uncompressed page for the lint test and for man -l.
add_custom_command(
  OUTPUT ${RICERCA_MANUALE}.gz
  COMMAND ${RICERCA_GZIP} -9nkf ${RICERCA_MANUALE}
  DEPENDS ${RICERCA_MANUALE}
  COMMENT "Compressing the manual page ricerca.1"
  VERBATIM)
add_custom_target(manuale ALL DEPENDS ${RICERCA_MANUALE}.gz)

install(FILES ${RICERCA_MANUALE}.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
