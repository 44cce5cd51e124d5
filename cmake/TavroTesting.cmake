# tavro_add_gtest(<name> LABEL <unit|gui|x11|net|e2e> SOURCES ... [LIBS ...]
#                 [TIMEOUT <seconds>] [RESOURCE_LOCK <name>...]
#                 [FIXTURES_SETUP <fixture>] [FIXTURES_REQUIRED <fixture>])
#
# Builds one GoogleTest program and registers each of its tests with CTest
# under the given label. The label decides the environment, which the shared
# test main (tests/support/TestMain.cpp) sets up:
#   unit  no display at all
#   gui   Qt's offscreen platform, no X server
#   x11   the Xvfb server that test.sh starts ($DISPLAY passes through)
#   net   loopback peers started by the tests themselves
#   e2e   whole programs from build/bin
# FIXTURES_SETUP makes every test of the program a CTest fixture setup that
# the tests of a program with FIXTURES_REQUIRED of the same name wait for
# (ctest adds the setup when a filter selects only those tests): something
# slow they all need is made once a run, outside their resource locks.
enable_testing()
include(GoogleTest)

function(tavro_add_gtest name)
  if(NOT TAVRO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;FIXTURES_SETUP;FIXTURES_REQUIRED" "SOURCES;LIBS;RESOURCE_LOCK" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "tavro_add_gtest(${name}): LABEL is required")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The shared main is compiled once a label (it takes seconds of gmock's
  # headers), not once a test program.
  set(test_main tavro_test_main_${ARG_LABEL})
  if(NOT TARGET ${test_main})
    add_library(${test_main} STATIC "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
    target_link_libraries(${test_main} PUBLIC GTest::gtest GTest::gmock)
    target_compile_definitions(${test_main} PRIVATE TAVRO_TEST_LABEL="${ARG_LABEL}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  # The test sees the folder it is defined in and what it links.
  tavro_module_root(${name})
  set_target_properties(${name} PROPERTIES TAVRO_TEST ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${test_main} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TAVRO_BIN_DIR="${TAVRO_BIN_DIR}"
    TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

  set(properties LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "LC_ALL=C.UTF-8")
  foreach(fixture_role FIXTURES_SETUP FIXTURES_REQUIRED)
    if(ARG_${fixture_role})
      list(APPEND properties ${fixture_role} "${ARG_${fixture_role}}")
    endif()
  endforeach()
  # ctest -j starts tests in descending order of cost. A build folder without
  # cost data of earlier runs (a fresh clone) would start them in file order,
  # and a chain of tests that take turns on a resource lock, started late,
  # would hold up the end of the run: such tests and fixture setups, which
  # others wait for, start first. Measured costs replace these after a run.
  if(ARG_FIXTURES_SETUP)
    list(APPEND properties COST 3)
  elseif(ARG_RESOURCE_LOCK)
    list(APPEND properties COST 2)
  endif()
  if(TAVRO_SANITIZE_ADDRESS)
    # Leaks of system libraries (fontconfig, D-Bus) are not ours to report.
    list(APPEND properties ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES ${properties})
  if("lectern_main_window" IN_LIST ARG_RESOURCE_LOCK AND NOT "trimmer_main_window" IN_LIST ARG_RESOURCE_LOCK)
    # A recorder that ends (closed, SIGTERM, ended by the installer) tells the
    # clip editor to close: whoever may run the recorder keeps the editor's
    # tests waiting too.
    list(APPEND ARG_RESOURCE_LOCK trimmer_main_window)
  endif()
  if(ARG_RESOURCE_LOCK)
    # Tests that share a fixed resource (a well-known port, the pointer of the
    # shared X server, a single-instance program) take turns. The locks are
    # set by a CTest script run after discovery, over the list of discovered
    # tests, because gtest_discover_tests cannot pass a list as one property.
    set(lock_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_locks.cmake")
    file(WRITE "${lock_script}"
      "foreach(test IN LISTS ${name}_TESTS)\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK \"${ARG_RESOURCE_LOCK}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${lock_script}")
  endif()
endfunction()
