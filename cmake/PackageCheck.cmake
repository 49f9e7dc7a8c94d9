# The package check (CTest "package_is_sane"): makes the Debian package with cpack into a
# temporary folder and reads it back with dpkg-deb: its name and fields, everything under /usr,
# owned by root, one executable (the game), the fonts links into fonts-dejavu-core, the menu
# entry, icons, metainfo, privacy page and licence where a desktop and Debian look for them;
# then the game unpacked from it plays the demo headless.
#   cmake -DBUILD=<build folder> -DOUT=<temporary folder> -DSOURCE=<source folder>
#         -DVERSION=<x.y.z> -P PackageCheck.cmake
foreach(var BUILD OUT SOURCE VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PackageCheck.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB -B ${OUT} WORKING_DIRECTORY ${BUILD}
  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(GLOB debs ${OUT}/splashmoor_${VERSION}_*.deb)
list(LENGTH debs count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no splashmoor_${VERSION}_*.deb (${result}): ${said}")
endif()

foreach(field Package=splashmoor Version=${VERSION} Section=games)
  string(REPLACE "=" ";" pair ${field})
  list(GET pair 0 name)
  list(GET pair 1 expected)
  execute_process(COMMAND dpkg-deb -f ${debs} ${name} OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "the package's ${name} is \"${value}\", not \"${expected}\"")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends)
foreach(needed fonts-dejavu-core libsdl2-2.0-0 libsdl2-mixer-2.0-0)
  if(NOT depends MATCHES "${needed}")
    message(FATAL_ERROR "the package does not depend on ${needed}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot list ${debs}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(executables "")
foreach(line ${lines})
  # "-rw-r--r-- root/root 1387 2027-01-04 04:32 ./usr/share/..."
  if(NOT line MATCHES "^([-dl])([-rwxs]+) +([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \\./(.*)$")
    message(FATAL_ERROR "an entry dpkg-deb shows oddly: ${line}")
  endif()
  set(type ${CMAKE_MATCH_1})
  set(mode ${CMAKE_MATCH_2})
  set(owner ${CMAKE_MATCH_3})
  set(path ${CMAKE_MATCH_4})
  if(NOT owner STREQUAL "root/root")
    message(FATAL_ERROR "not owned by root: ${line}")
  endif()
  if(NOT path STREQUAL "" AND NOT path MATCHES "^usr(/|$)")
    message(FATAL_ERROR "outside /usr: ${line}")
  endif()
  if(type STREQUAL "-" AND mode MATCHES "x")
    list(APPEND executables ${path})
  endif()
  if(type STREQUAL "l" AND NOT path MATCHES "^usr/share/splashmoor/fonts/[^ ]+\\.ttf -> /usr/share/fonts/truetype/dejavu/")
    message(FATAL_ERROR "a link that is not a font's: ${line}")
  endif()
endforeach()
if(NOT executables STREQUAL "usr/bin/splashmoor")
  message(FATAL_ERROR "the executables are \"${executables}\", not usr/bin/splashmoor alone")
endif()
set(app org.splashmoor.Splashmoor)
foreach(file usr/bin/splashmoor usr/share/applications/${app}.desktop usr/share/metainfo/${app}.metainfo.xml
    usr/share/icons/hicolor/16x16/apps/${app}.png usr/share/icons/hicolor/512x512/apps/${app}.png
    usr/share/splashmoor/HomeLayer.csb usr/share/splashmoor/privacy/privacy.html
    usr/share/splashmoor/icons/splashmoor-64.png usr/share/splashmoor/fonts/DejaVuSans.ttf
    usr/share/doc/splashmoor/copyright)
  string(FIND "${listing}" " ./${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not in the package: /${file}")
  endif()
endforeach()

# The game as the package lays it out plays the demo (fonts through the system's package).
set(root ${OUT}/root)
execute_process(COMMAND dpkg-deb -x ${debs} ${root} RESULT_VARIABLE result)
set(run ${OUT}/run)
file(MAKE_DIRECTORY ${run})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SPLASH_HEADLESS=1 HOME=${run}/home XDG_DATA_HOME=${run}/data
    XDG_CONFIG_HOME=${run}/config XDG_PICTURES_DIR=${run}/pictures
    ${root}/usr/bin/splashmoor --headless --seed 7 --writable ${run}/writable
    --scenario ${SOURCE}/scenarios/demo.txt --trace ${run}/trace.txt --shots ${run}
  WORKING_DIRECTORY ${run}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the packaged game failed the demo scenario (${result}): ${errors}")
endif()
