# Fault tests: the built program appending to a full disk, killed
# mid-search, appended to by two processes at once, and fed hostile strings
# files. They use the bench (banco/).
add_executable(test_guasti
  test_disco_pieno.cpp
  test_uccisione.cpp
  test_concorrenza.cpp
  test_file_ostili.cpp
  test_uscita_non_scrivibile.cpp)
target_link_libraries(test_guasti PRIVATE banco ricerca_comandi
  GTest::gtest_main)
add_dependencies(test_guasti ricerca)
gtest_discover_tests(test_guasti DISCOVERY_TIMEOUT 30)
