# Files compressed as Debian packages ship them: gzip -9n, best compression
# and no name nor time stamp inside, so the same text always makes the same
# bytes.
#
#   ricerca_comprimi(FILE)   a build rule making FILE.gz from FILE, which
#                            stays (-k) for the tests and for man -l
include_guard(GLOBAL)

find_program(RICERCA_GZIP gzip)
if(NOT RICERCA_GZIP)
  message(FATAL_ERROR "gzip not found: it compresses the manual page and "
    "the changelog (apt-get install gzip)")
endif()

function(ricerca_comprimi file)
  get_filename_component(nome "${file}" NAME)
  add_custom_command(
    OUTPUT "${file}.gz"
    COMMAND "${RICERCA_GZIP}" -9nkf "${file}"
    DEPENDS "${file}"
    COMMENT "Compressing ${nome}"
    VERBATIM)
endfunction()
