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

# --frame-times: the demo played with every frame drawn prints a row per screen and per switch.
add_test(NAME scenario_frame_times_prints_a_row_per_screen
  COMMAND sh -c "\"$0\" \"$@\" > '${CMAKE_BINARY_DIR}/scenario-frame-times.txt' && grep -q '^HomeLayer  *[0-9]' '${CMAKE_BINARY_DIR}/scenario-frame-times.txt' && grep -q '^LoadingLayer > HomeLayer  *[0-9]' '${CMAKE_BINARY_DIR}/scenario-frame-times.txt'"
    ${SCENARIO_RUN} --frame-times --threads 2 --scenario ${CMAKE_SOURCE_DIR}/scenarios/demo.txt)
# --frame-log: a line per frame, numbered from 1, naming the screen and whether it was switching.
add_test(NAME scenario_frame_log_writes_a_line_per_frame
  COMMAND sh -c "\"$0\" \"$@\" >/dev/null && grep -q '^1 LoadingLayer - [0-9.]* [0-9.]* [1-9][0-9]* 960 [1-9][0-9]*$' '${CMAKE_BINARY_DIR}/scenario-frame-log.txt' && grep -q '^[0-9]* LoadingLayer switch ' '${CMAKE_BINARY_DIR}/scenario-frame-log.txt'"
    ${SCENARIO_RUN} --frame-times --frame-log ${CMAKE_BINARY_DIR}/scenario-frame-log.txt --scenario ${CMAKE_SOURCE_DIR}/scenarios/demo.txt)

# Command lines and runs that must not pass quietly: each ends with exactly one line on stderr
# matching the pattern and the exit code given.
#   splash_refusal(NAME CODE PATTERN ARGS...)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/scenario-empty-res)
function(splash_refusal name code pattern)
  set(err ${CMAKE_BINARY_DIR}/scenario-refusals/${name}.err)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/scenario-refusals)
  add_test(NAME ${name}
    COMMAND sh -c "\"$0\" \"$@\" 2>'${err}' >/dev/null; code=$?; cat '${err}'; test $code -eq ${code} && test $(wc -l <'${err}') -eq 1 && grep -qx '${pattern}' '${err}'"
      ${SCENARIO_RUN} ${ARGN})
endfunction()
splash_refusal(frame_times_needs_a_scenario 2 "splashmoor: --frame-times needs --scenario FILE"
  --frame-times --frames 2)
splash_refusal(frame_log_needs_frame_times 2 "splashmoor: --frame-log needs --frame-times"
  --frame-log ${CMAKE_BINARY_DIR}/scenario-frame-log.txt --scenario ${CMAKE_SOURCE_DIR}/scenarios/demo.txt)
splash_refusal(scenario_refuses_a_folder 1 ".*/scenario: a folder, not a scenario file"
  --scenario ${SCENARIO_FIXTURES})
splash_refusal(res_refuses_a_missing_folder 2 "splashmoor: --res /no/such/content: cannot open it (No such file or directory)"
  --res /no/such/content --frames 2)
splash_refusal(res_refuses_an_empty_folder 2 "splashmoor: --res .*scenario-empty-res: it is empty"
  --res ${CMAKE_BINARY_DIR}/scenario-empty-res --frames 2)
splash_refusal(res_refuses_a_file 2 "splashmoor: --res .*README.md: it is not a folder"
  --res ${CMAKE_SOURCE_DIR}/README.md --frames 2)
splash_refusal(frame_refuses_more_than_a_picture_holds 2 "splashmoor: --frame needs WIDTHxHEIGHT from 1 to 8192 a side, e.g. 640x960"
  --frame 8193x960 --frames 2)
splash_refusal(window_refuses_a_size_that_is_not_one 2 "splashmoor: --window needs WIDTHxHEIGHT, e.g. 480x720"
  --window 480 --frames 2)
# /dev/full takes the file open but no line: the disk-full case.
splash_refusal(trace_write_error_fails_a_scenario 1 ".*/dev/full: cannot write the trace (No space left on device)"
  --trace /dev/full --screen ChooseLayer --scenario ${SCENARIO_FIXTURES}/data-seeded.txt)
splash_refusal(trace_write_error_fails_a_plain_run 1 "splashmoor: /dev/full: cannot write the trace (No space left on device)"
  --trace /dev/full --frames 30)
splash_refusal(screenshot_write_error_fails_the_scenario 1 ".*screenshot.txt:3: screenshot shot.png: cannot save .*/README.md/shots/shot.png: cannot make the folder"
  --shots ${CMAKE_SOURCE_DIR}/README.md/shots --screen ChooseLayer --scenario ${SCENARIO_FIXTURES}/screenshot.txt)

# --keep-going: each failed line is told and the script goes on to its end (exit code 1).
set(err ${CMAKE_BINARY_DIR}/scenario-refusals/keeps-going.err)
add_test(NAME scenario_keep_going_plays_every_line
  COMMAND sh -c "\"$0\" \"$@\" 2>'${err}'; code=$?; cat '${err}'; test $code -eq 1 && grep -v '^Image\\|^Audio' '${err}' | sed 's,/[^ ]*/,,g' >'${err}.short' && printf '%s\\n' \
      'keeps-going.txt:4: expect-scene HomeLayer: the screen is LoadingLayer' \
      'keeps-going.txt:6: expect-scene ChooseLayer: the screen is HomeLayer' \
      'keeps-going.txt: 2 of 4 lines failed, the first: keeps-going.txt:4: expect-scene HomeLayer: the screen is LoadingLayer' \
      'keeps-going.txt: played to its end: 4 lines, 2 failed' | cmp - '${err}.short'"
    ${SCENARIO_RUN} --keep-going --scenario ${SCENARIO_FIXTURES}/keeps-going.txt)
# --repeat N plays the script N times over in one process, one line of peak memory per round.
add_test(NAME scenario_repeat_plays_each_round
  COMMAND sh -c "\"$0\" \"$@\" | grep -c '^.*rounds.txt: round [1-3] of 3: peak resident memory [0-9.]* MiB$' | grep -qx 3"
    ${SCENARIO_RUN} --screen ChooseLayer --repeat 3 --scenario ${SCENARIO_FIXTURES}/rounds.txt)

# Random play (--monkey): 2,000 seeded inputs from launch and from each recipe's choice screen,
# going home every 400 inputs; the inputs are kept in build/monkey/NAME/inputs.txt for replay.
# A short form of the release run (README: 100,000 inputs); a hang is caught by the timeout.
foreach(start launch CookieChooseLayer IcecreamChooseLayer SlushyChooseLayer)
  set(dir ${CMAKE_BINARY_DIR}/monkey/${start})
  set(extra "")
  if(NOT start STREQUAL "launch")
    set(extra --screen ${start})
  endif()
  add_test(NAME monkey_from_${start}
    COMMAND ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${dir}/data
      sh -c "rm -rf '${dir}/writable' && mkdir -p '${dir}' && exec \"$0\" \"$@\""
      $<TARGET_FILE:splashmoor> --headless --seed 11 --writable ${dir}/writable ${extra}
      --monkey 2000 --record ${dir}/inputs.txt)
  set_tests_properties(monkey_from_${start} PROPERTIES TIMEOUT 300 LABELS monkey)
endforeach()
# The inputs a run wrote replay it exactly: the same trace, line for line.
set(dir ${CMAKE_BINARY_DIR}/monkey/replay)
add_test(NAME monkey_script_replays_the_run_exactly
  COMMAND sh -c "rm -rf '${dir}' && mkdir -p '${dir}' && \"$0\" \"$@\" --writable '${dir}/a' --monkey 300 --record '${dir}/inputs.txt' --trace '${dir}/a.txt' >/dev/null && \"$0\" \"$@\" --writable '${dir}/b' --scenario '${dir}/inputs.txt' --trace '${dir}/b.txt' && cmp '${dir}/a.txt' '${dir}/b.txt'"
    ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${dir}/data $<TARGET_FILE:splashmoor> --headless --seed 5)
set_tests_properties(monkey_script_replays_the_run_exactly PROPERTIES TIMEOUT 300 LABELS monkey)

# Missing and damaged content (tools/chaos): each scenario, and random play from launch, on a
# copy of the content with a seeded 10 % of the files removed (and 5 % damaged for the random
# play). A scenario line that fails for want of its file is allowed; a crash, a hang or a
# sanitizer report is not. The README gives the release form (every single file removed).
foreach(script ${SCENARIO_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME chaos_${name}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/chaos --game $<TARGET_FILE:splashmoor> --res ${SPLASH_RES_DIR}
      --scenario ${script} --remove 10 --seed 1 --timeout 280)
  set_tests_properties(chaos_${name} PROPERTIES TIMEOUT 300 LABELS chaos)
endforeach()
add_test(NAME chaos_monkey_from_launch
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/chaos --game $<TARGET_FILE:splashmoor> --res ${SPLASH_RES_DIR}
    --monkey 2000 --remove 10 --damage 5 --seed 1 --timeout 280)
set_tests_properties(chaos_monkey_from_launch PROPERTIES TIMEOUT 300 LABELS chaos)
# --keep-going with --monkey: with the question box's layout gone no go-home step can reach home;
# each failed step is told, every input is still played, and the run ends with exit code 1.
set(dir ${CMAKE_BINARY_DIR}/monkey/keep-going)
add_test(NAME monkey_keep_going_plays_every_input
  COMMAND sh -c "rm -rf '${dir}' && mkdir -p '${dir}' && cp -r '${SPLASH_RES_DIR}' '${dir}/res' && rm '${dir}/res/popLayer/pop_yesno.csb' && \"$0\" \"$@\" --res '${dir}/res' >'${dir}/out' 2>'${dir}/err'; code=$?; cat '${dir}/out'; test $code -eq 1 && grep -qx 'monkey: 800 inputs, 2 go-home steps, home reached at 0;.*' '${dir}/out' && test $(grep -c 'go-home step [12])$' '${dir}/err') -eq 2 && grep -q '^monkey: 2 of 2 go-home steps failed, the first: ' '${dir}/err'"
    ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${dir}/data $<TARGET_FILE:splashmoor> --headless --seed 11
      --writable ${dir}/writable --screen CookieChooseLayer --monkey 800 --keep-going)
set_tests_properties(monkey_keep_going_plays_every_input PROPERTIES TIMEOUT 300 LABELS monkey)

# Content faults that once crashed the game: the scenario, played with one file removed, must
# play to its end (its steps that need the file fail, exit code 1) without a crash.
#   splash_plays_without(NAME FILE SCRIPT [TOLD])  TOLD: a text its log lines must hold
function(splash_plays_without name file script)
  set(told "played to its end")
  if(ARGC GREATER 3)
    set(told "${ARGV3}")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/without/${name})
  add_test(NAME ${name}
    COMMAND sh -c "rm -rf '${dir}' && mkdir -p '${dir}' && cp -r '${SPLASH_RES_DIR}' '${dir}/res' && rm '${dir}/res/${file}' && \"$0\" \"$@\" 2>'${dir}/err'; code=$?; tail -n 3 '${dir}/err'; test $code -le 1 && grep -q ': played to its end: ' '${dir}/err' && grep -qF '${told}' '${dir}/err'"
      ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 XDG_DATA_HOME=${dir}/data XDG_PICTURES_DIR=${dir}/data/splashmoor
        XDG_CONFIG_HOME=${dir}/config $<TARGET_FILE:splashmoor> --headless --seed 7 --writable ${dir}/writable
        --res ${dir}/res --keep-going --scenario ${CMAKE_SOURCE_DIR}/scenarios/${script})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS chaos)
endfunction()
# The cone decoration's boxes were asked for with no box list.
splash_plays_without(icecream_plays_without_its_decoration_layout Icecream/DecorationLayer.csb icecream.txt)
# The blender's cup mask went missing without a word (the blending never ends).
splash_plays_without(slushy_blender_without_its_cup_mask_says_so Slushy/PNG/5/blender_cup_mask.png
  slushy-cola.txt "blender_cup_mask.png")
