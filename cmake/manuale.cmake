# The manual page ricerca(1), in Italian: doc/ricerca.1.in with the
# project's version put in, compressed (cmake/comprimi.cmake), installed
# under man1.
#
# Sets RICERCA_MANUALE, the uncompressed page, for its lint test.
include(${CMAKE_CURRENT_LIST_DIR}/comprimi.cmake)

set(RICERCA_MANUALE ${CMAKE_BINARY_DIR}/doc/ricerca.1)
configure_file(${CMAKE_SOURCE_DIR}/doc/ricerca.1.in ${RICERCA_MANUALE} @ONLY)
ricerca_comprimi(${RICERCA_MANUALE})
add_custom_target(manuale ALL DEPENDS ${RICERCA_MANUALE}.gz)

install(FILES ${RICERCA_MANUALE}.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
