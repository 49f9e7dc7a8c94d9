# The install check (CTest "install_runs_the_demo"): installs the build into a fresh temporary
# prefix, checks that the menu entry, the icons, the metainfo and the content are where a
# desktop looks for them, and plays the demo scenario with the installed game, headless.
#   cmake -DBUILD=<build folder> -DPREFIX=<temporary prefix> -DSOURCE=<source folder>
#         -DVERSION=<x.y.z> -P InstallCheck.cmake
foreach(var BUILD PREFIX SOURCE VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "InstallCheck.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${PREFIX} failed (${result})")
endif()

set(app org.splashmoor.Splashmoor)
foreach(file bin/splashmoor share/applications/${app}.desktop share/metainfo/${app}.metainfo.xml
    share/icons/hicolor/16x16/apps/${app}.png share/icons/hicolor/512x512/apps/${app}.png
    share/splashmoor/HomeLayer.csb share/splashmoor/privacy/privacy.html
    share/splashmoor/fonts/DejaVuSans.ttf share/doc/splashmoor/copyright)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${PREFIX}/${file}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/splashmoor --version OUTPUT_VARIABLE said RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT said STREQUAL "splashmoor ${VERSION}\n")
  message(FATAL_ERROR "--version said \"${said}\" (${result}), not \"splashmoor ${VERSION}\"")
endif()

# The installed game on its own: its content from beside itself, a home of its own.
set(run ${PREFIX}/run)
file(MAKE_DIRECTORY ${run})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 HOME=${run}/home XDG_DATA_HOME=${run}/data
    XDG_CONFIG_HOME=${run}/config XDG_PICTURES_DIR=${run}/pictures
    ${PREFIX}/bin/splashmoor --headless --seed 7 --writable ${run}/writable
    --scenario ${SOURCE}/scenarios/demo.txt --trace ${run}/trace.txt --shots ${run}
  WORKING_DIRECTORY ${run}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed game failed the demo scenario (${result}): ${errors}")
endif()
file(READ ${run}/trace.txt trace)
if(NOT trace MATCHES "scene HomeLayer")
  message(FATAL_ERROR "the installed game never reached the home screen")
endif()

# Without its content beside it the installed game stops at once with one line, exit code 2.
file(RENAME ${PREFIX}/share/splashmoor ${PREFIX}/share/splashmoor-away)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 HOME=${run}/home XDG_CONFIG_HOME=${run}/config
    ${PREFIX}/bin/splashmoor --headless --frames 1
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
file(RENAME ${PREFIX}/share/splashmoor-away ${PREFIX}/share/splashmoor)
string(REGEX MATCHALL "\n" lines "${errors}")
list(LENGTH lines count)
if(NOT result EQUAL 2 OR NOT count EQUAL 1 OR NOT errors MATCHES "no content in .*share/splashmoor")
  message(FATAL_ERROR "without content: exit ${result} and \"${errors}\"; expected exit 2 and one line")
endif()
