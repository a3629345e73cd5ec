# Fault tests: the built program under a full disk, with a protected
# report, killed mid-search, appended to by two processes at once, and fed
# hostile strings files. They use the end-to-end harness.
if(NOT TARGET terminale AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/terminale.cpp)
  # TEMPORARY until the harness lands in main
  add_library(terminale STATIC terminale.cpp)
  target_include_directories(terminale PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(terminale
    PRIVATE RICERCA_PROGRAMMA="$<TARGET_FILE:ricerca>")
  target_link_libraries(terminale PUBLIC GTest::gtest)
endif()

if(TARGET terminale)
add_executable(test_guasti
  test_disco_pieno.cpp
  test_report_protetto.cpp
  test_uccisione.cpp
  test_concorrenza.cpp
  test_file_ostili.cpp
  test_fine_input_pause.cpp)
target_link_libraries(test_guasti PRIVATE terminale ricerca_core
  ricerca_menu GTest::gtest_main)
add_dependencies(test_guasti ricerca)
gtest_discover_tests(test_guasti DISCOVERY_TIMEOUT 30)
endif()
