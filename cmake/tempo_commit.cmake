# ricerca_tempo_commit(GIT FOLDER VARIABLE): VARIABLE set to the time of
# the last commit of the git checkout FOLDER, in seconds since 1970, or to
# "" where git cannot tell it. Included by cmake/riproducibile.cmake at
# configuration, and by the CPackTempo.cmake it writes, when cpack packs.
function(ricerca_tempo_commit git cartella variabile)
  execute_process(
    COMMAND "${git}" log -1 --format=%ct
    WORKING_DIRECTORY "${cartella}"
    OUTPUT_VARIABLE tempo RESULT_VARIABLE esito
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT (esito EQUAL 0 AND tempo MATCHES "^[0-9]+$"))
    set(tempo "")
  endif()
  set(${variabile} "${tempo}" PARENT_SCOPE)
endfunction()
