# The documents every Debian package carries (Debian Policy 12.5 and 12.7),
# installed in share/doc/ricerca by the Debian package and the tarball:
#   copyright      the licence of LICENSE in Debian's machine-readable
#                  format (DEP-5), where the MIT licence is named Expat
#   changelog.gz   doc/changelog, in Debian's format for a native package,
#                  compressed (cmake/comprimi.cmake); its newest entry must
#                  be of the project's version
include(${CMAKE_CURRENT_LIST_DIR}/comprimi.cmake)

set(ricerca_doc ${CMAKE_BINARY_DIR}/doc)

# LICENSE: "Copyright (c) YEARS HOLDERS", an empty line, the licence.
set(ricerca_licenza ${CMAKE_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY
  CMAKE_CONFIGURE_DEPENDS ${ricerca_licenza})
file(READ ${ricerca_licenza} testo)
if(NOT testo MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no line \"Copyright (c) YEARS HOLDERS\" "
    "followed by an empty line and the licence")
endif()
set(RICERCA_COPYRIGHT "${CMAKE_MATCH_1}")
# DEP-5 puts the licence one space in, an empty line written " .".
string(REPLACE "\n\n" "\n.\n" testo "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " RICERCA_LICENZA " ${testo}")
file(CONFIGURE OUTPUT ${ricerca_doc}/copyright @ONLY CONTENT [=[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@

Files: *
Copyright: @RICERCA_COPYRIGHT@
License: Expat
Comment: the MIT licence, in the file LICENSE of the sources

License: Expat
@RICERCA_LICENZA@
]=])

# doc/changelog: "ricerca (VERSION) DISTRIBUTION; urgency=..." atop.
set(ricerca_changelog ${CMAKE_SOURCE_DIR}/doc/changelog)
file(STRINGS ${ricerca_changelog} ricerca_voce LIMIT_COUNT 1)
if(NOT ricerca_voce MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "doc/changelog: the newest entry is \"${ricerca_voce}\""
    ", not of version ${PROJECT_VERSION}: write its entry")
endif()
configure_file(${ricerca_changelog} ${ricerca_doc}/changelog COPYONLY)
ricerca_comprimi(${ricerca_doc}/changelog)
add_custom_target(documenti ALL DEPENDS ${ricerca_doc}/changelog.gz)

install(FILES ${ricerca_doc}/copyright ${ricerca_doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
