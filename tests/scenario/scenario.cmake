# The scenario runner's tests build the runner's own files into test_scenario, and the demo
# scenario plays through the game executable as one more test.
set(SCENARIO_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/ScenarioScript.cpp
  ${CMAKE_SOURCE_DIR}/platform/ScenarioRunner.cpp
  ${CMAKE_SOURCE_DIR}/platform/Trace.cpp
  ${CMAKE_SOURCE_DIR}/platform/Recorder.cpp)
if(TARGET test_scenario)
  target_sources(test_scenario PRIVATE ${SCENARIO_SOURCES})
  target_include_directories(test_scenario PRIVATE ${CMAKE_SOURCE_DIR}/platform)
endif()

if(TARGET splashmoor AND EXISTS ${CMAKE_SOURCE_DIR}/scenarios/demo.txt)
  set(DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
  add_test(NAME demo_scenario
    COMMAND ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${DEMO_DIR}/data
      $<TARGET_FILE:splashmoor> --headless --seed 7 --writable ${DEMO_DIR}/writable
      --scenario ${CMAKE_SOURCE_DIR}/scenarios/demo.txt --trace ${DEMO_DIR}/demo-trace.txt --shots ${DEMO_DIR})
  set_tests_properties(demo_scenario PROPERTIES TIMEOUT 600)
endif()

# Exit codes and the failure line of the executable, and --screen.
if(TARGET splashmoor)
  set(SCENARIO_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/scenario)
  set(SCENARIO_RUN ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${CMAKE_BINARY_DIR}/scenario-data
    $<TARGET_FILE:splashmoor> --headless --seed 3 --writable ${CMAKE_BINARY_DIR}/scenario-writable)
  add_test(NAME scenario_failure_names_the_line
    COMMAND sh -c "\"$0\" \"$@\" 2>&1 | grep -qx '.*fails-on-line-3.txt:3: expect-scene HomeLayer: the screen is LoadingLayer'; test $? -eq 0 && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 1; }"
      ${SCENARIO_RUN} --scenario ${SCENARIO_FIXTURES}/fails-on-line-3.txt)
  add_test(NAME scenario_unknown_command_fails_before_running
    COMMAND sh -c "\"$0\" \"$@\" 2>&1 | grep -qx '.*unknown-command.txt:2: unknown command \"jump\"'; test $? -eq 0 && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 1; }"
      ${SCENARIO_RUN} --scenario ${SCENARIO_FIXTURES}/unknown-command.txt)
  add_test(NAME scenario_screen_option_opens_a_listed_screen
    COMMAND ${SCENARIO_RUN} --screen ChooseLayer --scenario ${SCENARIO_FIXTURES}/choose-by-name.txt)
endif()
