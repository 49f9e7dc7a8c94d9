# The tests link the runner's library, and every script in scenarios/ plays
# through the game executable as one more test: "<name>_scenario", with its own writable folder
# and its trace and screenshots in build/scenarios/<name>/. A script may start elsewhere than the
# loading screen with an options line among its first lines, e.g.
#   # options: --screen ChooseLayer --seed 11
file(GLOB SCENARIO_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenarios/*.txt)
foreach(script ${SCENARIO_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  set(dir ${CMAKE_BINARY_DIR}/scenarios/${name})
  file(STRINGS ${script} options_line REGEX "^# *options:" LIMIT_COUNT 1)
  set(extra "")
  if(options_line)
    string(REGEX REPLACE "^# *options:[ \t]*" "" options_line "${options_line}")
    separate_arguments(extra UNIX_COMMAND "${options_line}")
  endif()
  add_test(NAME ${name}_scenario
    COMMAND ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${dir}/data
      XDG_PICTURES_DIR=${dir}/data/splashmoor XDG_CONFIG_HOME=${dir}/config
      $<TARGET_FILE:splashmoor> --headless --seed 7 --writable ${dir}/writable ${extra}
      --scenario ${script} --trace ${dir}/trace.txt --shots ${dir})
  # A run starts from an empty writable folder, as on a fresh install.
  set_tests_properties(${name}_scenario PROPERTIES TIMEOUT 600 LABELS scenario
    FIXTURES_REQUIRED ${name}_scenario_clean)
  add_test(NAME ${name}_scenario_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir})
  set_tests_properties(${name}_scenario_clean PROPERTIES FIXTURES_SETUP ${name}_scenario_clean)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SCENARIO_SCRIPTS})

# Exit codes and the failure line of the executable, and --screen. The scripts that are meant to
# fail live in tests/fixtures/scenario/, away from the glob above.
set(SCENARIO_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/scenario)
set(SCENARIO_RUN ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${CMAKE_BINARY_DIR}/scenario-data
  XDG_PICTURES_DIR=${CMAKE_BINARY_DIR}/scenario-data XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/scenario-config
  $<TARGET_FILE:splashmoor> --headless --seed 3 --writable ${CMAKE_BINARY_DIR}/scenario-writable)
add_test(NAME scenario_failure_names_the_line
  COMMAND sh -c "\"$0\" \"$@\" 2>&1 | grep -qx '.*fails-on-line-3.txt:3: expect-scene HomeLayer: the screen is LoadingLayer'; test $? -eq 0 && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 1; }"
    ${SCENARIO_RUN} --scenario ${SCENARIO_FIXTURES}/fails-on-line-3.txt)
add_test(NAME scenario_unknown_command_fails_before_running
  COMMAND sh -c "\"$0\" \"$@\" 2>&1 | grep -qx '.*unknown-command.txt:2: unknown command \"jump\"'; test $? -eq 0 && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 1; }"
    ${SCENARIO_RUN} --scenario ${SCENARIO_FIXTURES}/unknown-command.txt)
add_test(NAME scenario_screen_option_opens_a_listed_screen
  COMMAND ${SCENARIO_RUN} --screen ChooseLayer --scenario ${SCENARIO_FIXTURES}/choose-by-name.txt)

# Every test folder can play scenario text inline (splash::playScenario).
if(TARGET testsupport)
  target_link_libraries(testsupport PUBLIC splashscenario)
endif()

# --data KEY=VALUE seeds a recipe's data class before the screen opens (the trace shows it);
# an unknown key or a value the class does not take stops the run with one line and exit code 1.
add_test(NAME scenario_data_option_seeds_the_data_class
  COMMAND sh -c "\"$0\" \"$@\" && head -n 1 '${CMAKE_BINARY_DIR}/scenario-data-trace.txt' | grep -qx 'data FoodData moduleName Slushy'"
    ${SCENARIO_RUN} --screen ChooseLayer --data module=Slushy --trace ${CMAKE_BINARY_DIR}/scenario-data-trace.txt
    --scenario ${SCENARIO_FIXTURES}/data-seeded.txt)
add_test(NAME scenario_data_option_refuses_an_unknown_key
  COMMAND sh -c "\"$0\" \"$@\" 2>&1 | grep -qx 'splashmoor: --data nosuchkey=chocolate: no data key \"nosuchkey\"; the keys are: .*module.*'; test $? -eq 0 && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 1; }"
    ${SCENARIO_RUN} --screen ChooseLayer --data nosuchkey=chocolate --scenario ${SCENARIO_FIXTURES}/data-seeded.txt)
add_test(NAME scenario_data_option_refuses_a_value_the_class_does_not_take
  COMMAND sh -c "\"$0\" \"$@\" 2>&1 | grep -qx 'splashmoor: --data module=Pizza: \"Pizza\" is not a value of module'; test $? -eq 0 && { \"$0\" \"$@\" 2>/dev/null; test $? -eq 1; }"
    ${SCENARIO_RUN} --data module=Pizza --scenario ${SCENARIO_FIXTURES}/data-seeded.txt)
