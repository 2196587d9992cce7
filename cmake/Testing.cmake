enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# Every test fails rather than hangs: one test case gets this many seconds.
set(TAVOLIERE_TEST_TIMEOUT 180)

# tavoliere_add_gtest(NAME SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(tavoliere_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main project_options)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    # One value per property: a list value would be split into property names on the way.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=1"
      TIMEOUT ${TAVOLIERE_TEST_TIMEOUT})
endfunction()
