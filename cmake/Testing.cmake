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

# Every test fails rather than hangs: one test case gets this many seconds, and a whole GoogleTest
# binary run in one process this many (the slowest, the real playback, takes about 30 s in the dev
# build).
set(TAVOLIERE_TEST_TIMEOUT 180)
set(TAVOLIERE_WHOLE_TEST_TIMEOUT 300)

# tavoliere_add_gtest(NAME SOURCES ... LIBS ... [TIMEOUT seconds] [WHOLE_TIMEOUT seconds]
#                     [WHOLE_EXCLUDE pattern ...] [SERIAL]): a GoogleTest executable registered with
# CTest. SERIAL runs its tests with no other test beside them, for measurements that other tests'
# load would spoil.
# Each test case is a test of its own in a fresh process and gets TIMEOUT seconds
# (TAVOLIERE_TEST_TIMEOUT unless given). NAME_whole_shuffled runs all the cases in one process in a
# random order within WHOLE_TIMEOUT seconds (TAVOLIERE_WHOLE_TEST_TIMEOUT unless given), so that a
# case that depends on what an earlier one left in the process (an application property, an
# environment variable, a singleton) fails. GoogleTest prints the order's seed ("Randomizing tests'
# orders with a seed of N"); GTEST_RANDOM_SEED=N repeats it, and without it each run draws a new
# one. WHOLE_EXCLUDE names GoogleTest patterns that run only in their own processes; the caller
# says why.
function(tavoliere_add_gtest name)
  cmake_parse_arguments(ARG "SERIAL" "TIMEOUT;WHOLE_TIMEOUT" "SOURCES;LIBS;WHOLE_EXCLUDE" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${TAVOLIERE_TEST_TIMEOUT})
  endif()
  if(NOT ARG_WHOLE_TIMEOUT)
    set(ARG_WHOLE_TIMEOUT ${TAVOLIERE_WHOLE_TEST_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support_env GTest::gtest GTest::gmock GTest::gtest_main project_options)
  set(environment ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=1")
  if(ARG_SERIAL)
    list(APPEND environment RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    # One value per property: a list value would be split into property names on the way.
    PROPERTIES ${environment} TIMEOUT ${ARG_TIMEOUT})

  # Once per run of the test command: the optimised build's, where it costs a sixth of the sanitizer's.
  if(TAVOLIERE_SANITIZE)
    return()
  endif()
  set(filter)
  if(ARG_WHOLE_EXCLUDE)
    list(JOIN ARG_WHOLE_EXCLUDE ":" excluded)
    set(filter "--gtest_filter=-${excluded}")
  endif()
  add_test(NAME ${name}_whole_shuffled COMMAND ${name} --gtest_shuffle ${filter})
  set_tests_properties(${name}_whole_shuffled PROPERTIES ${environment} TIMEOUT ${ARG_WHOLE_TIMEOUT})
endfunction()
