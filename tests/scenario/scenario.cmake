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
