# jr_add_test(NAME name SOURCES ... LIBS ...): one GoogleTest program, registered with CTest.
function(jr_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} jr_testsupport GTest::gtest GTest::gtest_main jr_warnings)
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "JR_ASSET_DIR=${JR_ASSET_DIR}")
endfunction()
