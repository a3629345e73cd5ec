# Reproducible builds: the same sources make the same packages, byte for
# byte, whenever and in whatever folder they are built.
# - SOURCE_DATE_EPOCH is the time every file and archive member of the
#   packages carries (CPack's DEB and archive generators take it from the
#   environment): the environment's own, or else the time of the last
#   commit, or else, outside git, that of the changelog's last entry, as
#   Debian's own package builds take it. It is passed to cpack by
#   CPackTempo.cmake, which cpack reads (RICERCA_CPACK_PROGETTO, see
#   cmake/pacchetti.cmake) and which asks git again; a new commit
#   configures the build again.
# - The build's folders are left out of what the compiler writes (the debug
#   information, on which the build ID of the stripped program depends):
#   the source folder and the build folder are both ".", so a debugger
#   started in the source folder finds the sources.
# - __DATE__ and __TIME__ are warned of (-Wdate-time, as in Debian's flags).
# - MinGW's linker puts no time stamp in ricerca.exe.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/tempo_commit.cmake)

set(RICERCA_SOURCE_DATE_EPOCH "")
set(ricerca_git_per_cpack "")
# cpack's own value (CPackTempo.cmake, below) is not the environment's: a
# build folder out of date, which cpack brings up to date before it
# packs, would otherwise be configured again with the time it was made
# with, and no longer follow the commits.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND
   NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "$ENV{RICERCA_TEMPO_DI_CPACK}")
  set(RICERCA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(ricerca_fonte "the environment")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    ricerca_tempo_commit("${GIT_EXECUTABLE}" "${CMAKE_SOURCE_DIR}"
                         ricerca_tempo)
    if(ricerca_tempo)
      set(RICERCA_SOURCE_DATE_EPOCH "${ricerca_tempo}")
      set(ricerca_fonte "the last commit")
      set(ricerca_git_per_cpack "${GIT_EXECUTABLE}")
      execute_process(
        COMMAND "${GIT_EXECUTABLE}" rev-parse --absolute-git-dir
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
        OUTPUT_VARIABLE ricerca_git RESULT_VARIABLE esito
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      # logs/HEAD changes with every commit and checkout.
      if(esito EQUAL 0 AND EXISTS "${ricerca_git}/logs/HEAD")
        set_property(DIRECTORY APPEND PROPERTY
          CMAKE_CONFIGURE_DEPENDS "${ricerca_git}/logs/HEAD")
      endif()
    endif()
  endif()
  if(NOT RICERCA_SOURCE_DATE_EPOCH)
    # The trailer line of the newest entry: " -- Name <mail>  DATE".
    file(STRINGS "${CMAKE_SOURCE_DIR}/doc/changelog" ricerca_firma
         REGEX "^ -- .*>  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*>  " "" ricerca_data "${ricerca_firma}")
    execute_process(COMMAND date -d "${ricerca_data}" +%s
      OUTPUT_VARIABLE ricerca_tempo RESULT_VARIABLE esito
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(esito EQUAL 0 AND ricerca_tempo MATCHES "^[0-9]+$")
      set(RICERCA_SOURCE_DATE_EPOCH "${ricerca_tempo}")
      set(ricerca_fonte "doc/changelog, no git history here")
    endif()
  endif()
endif()
if(RICERCA_SOURCE_DATE_EPOCH)
  message(STATUS
    "SOURCE_DATE_EPOCH: ${RICERCA_SOURCE_DATE_EPOCH} (${ricerca_fonte})")
  set(ricerca_tempo_file "${CMAKE_BINARY_DIR}/CPackTempo.cmake")
  list(APPEND RICERCA_CPACK_PROGETTO "${ricerca_tempo_file}")
  file(CONFIGURE OUTPUT "${ricerca_tempo_file}" CONTENT [=[
# Written by cmake/riproducibile.cmake: the time the packages carry. From
# git, the last commit's, asked again here: a commit may have come since
# the configuration.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ricerca_tempo "@RICERCA_SOURCE_DATE_EPOCH@")
  set(ricerca_git "@ricerca_git_per_cpack@")
  if(NOT ricerca_git STREQUAL "")
    include("@CMAKE_CURRENT_LIST_DIR@/tempo_commit.cmake")
    ricerca_tempo_commit("${ricerca_git}" "@CMAKE_SOURCE_DIR@" ricerca_commit)
    if(NOT ricerca_commit STREQUAL "")
      set(ricerca_tempo "${ricerca_commit}")
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${ricerca_tempo}")
  set(ENV{RICERCA_TEMPO_DI_CPACK} "${ricerca_tempo}")
endif()
]=] @ONLY)
else()
  message(STATUS "SOURCE_DATE_EPOCH: none (no git, no date in "
    "doc/changelog): the packages carry the time they are made")
endif()

if(NOT MSVC)
  check_cxx_compiler_flag("-ffile-prefix-map=/a=." RICERCA_FILE_PREFIX_MAP)
  if(RICERCA_FILE_PREFIX_MAP)
    # The compiler tries the last one first: the build folder may lie
    # inside the source folder.
    add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
                        "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
  endif()
  add_compile_options(-Wdate-time)
endif()
if(MINGW)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
