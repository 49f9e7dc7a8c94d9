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
