# Only with the tests (BUILD_TESTING): a build for playing makes the game's content alone.
if(NOT BUILD_TESTING)
  return()
endif()

# Tests of the content tool (Python unittest under CTest). The tool needs pycairo, which is the
# Debian package python3-cairo, so the system python3 is preferred over any other on PATH.
find_program(SPLASH_CONTENT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT SPLASH_CONTENT_PYTHON)
  find_program(SPLASH_CONTENT_PYTHON NAMES python3 REQUIRED)
endif()
add_test(NAME content_tool
  COMMAND ${SPLASH_CONTENT_PYTHON} -m unittest discover -s ${CMAKE_SOURCE_DIR}/tools -p "test_*.py"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(content_tool PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")

# Test fixtures made by the content tool: each tests/fixtures/<name>/content/ folder is built into
# ${CMAKE_BINARY_DIR}/fixtures/<name>/ as part of the `content` target, so tests find it at
# SPLASH_RES_DIR "/../fixtures/<name>".
file(GLOB SPLASH_FIXTURE_CONTENT LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/*/content)
file(GLOB SPLASH_CONTENT_TOOL CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.py)
set(SPLASH_FIXTURE_STAMPS)
foreach(dir ${SPLASH_FIXTURE_CONTENT})
  if(IS_DIRECTORY ${dir})
    get_filename_component(parent ${dir} DIRECTORY)
    get_filename_component(name ${parent} NAME)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*)
    set(stamp ${CMAKE_BINARY_DIR}/fixtures/${name}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${SPLASH_CONTENT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_content.py --src ${dir}
        --out ${CMAKE_BINARY_DIR}/fixtures/${name} --cache ${CMAKE_BINARY_DIR}/fixtures/${name}.cache --quiet
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${sources} ${SPLASH_CONTENT_TOOL}
      COMMENT "Building test content for ${name}")
    list(APPEND SPLASH_FIXTURE_STAMPS ${stamp})
  endif()
endforeach()
if(SPLASH_FIXTURE_STAMPS)
  add_custom_target(content_fixtures DEPENDS ${SPLASH_FIXTURE_STAMPS})
  add_dependencies(content content_fixtures)
endif()
