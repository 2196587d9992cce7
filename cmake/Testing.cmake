# Tests, benchmarks and fuzz targets are built unless BUILD_TESTING is off (the players' build);
# the sanitizer build leaves the benchmarks out.
option(BUILD_TESTING "Build the tests, benchmarks and fuzz targets" ON)
if(BUILD_TESTING)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# tavoliere_test_folders(FOLDER ...): folders of tests or fuzz targets, added only when testing.
macro(tavoliere_test_folders)
  if(BUILD_TESTING)
    foreach(folder ${ARGN})
      add_subdirectory(${folder})
    endforeach()
  endif()
endmacro()

# tavoliere_bench_folders(FOLDER ...): folders of benchmarks, added when testing outside the
# sanitizer build, whose figures would measure the sanitizers and which no test runs.
macro(tavoliere_bench_folders)
  if(NOT TAVOLIERE_SANITIZE)
    tavoliere_test_folders(${ARGN})
  endif()
endmacro()

# Every test fails rather than hangs: one test case gets this many seconds.
set(TAVOLIERE_TEST_TIMEOUT 180)

# tavoliere_add_gtest(NAME SOURCES ... LIBS ... [TIMEOUT seconds]): a GoogleTest executable registered
# with CTest; each test case gets TIMEOUT seconds, TAVOLIERE_TEST_TIMEOUT unless given.
function(tavoliere_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${TAVOLIERE_TEST_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main project_options)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    # One value per property: a list value would be split into property names on the way.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=1"
      TIMEOUT ${ARG_TIMEOUT})
endfunction()
