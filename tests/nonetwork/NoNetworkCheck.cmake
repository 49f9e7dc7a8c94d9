# Plays a whole recipe headless with the socket guard loaded; passes when the game ran to the
# end of the script and asked for no network socket.
#   cmake -DGAME=<splashmoor> -DGUARD=<libnonetwork.so> -DSCRIPT=<scenario> -DDIR=<folder> -P ...
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${GUARD} SPLASH_NETWORK_LOG=${DIR}/network.txt SPLASH_HEADLESS=1
    HOME=${DIR}/home XDG_DATA_HOME=${DIR}/data XDG_CONFIG_HOME=${DIR}/config XDG_PICTURES_DIR=${DIR}/data/splashmoor
    ${GAME} --headless --seed 7 --writable ${DIR}/writable --scenario ${SCRIPT} --shots ${DIR}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the playthrough failed (${result}): ${errors}")
endif()
if(EXISTS ${DIR}/network.txt)
  file(READ ${DIR}/network.txt asked)
  message(FATAL_ERROR "the game asked for network sockets:\n${asked}")
endif()
# The guard itself works: a program that opens a network socket is caught.
find_program(PYTHON python3 REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${GUARD} SPLASH_NETWORK_LOG=${DIR}/caught.txt
    ${PYTHON} -c "import socket\ntry:\n socket.socket(socket.AF_INET, socket.SOCK_STREAM)\nexcept OSError:\n pass"
  RESULT_VARIABLE result)
if(NOT EXISTS ${DIR}/caught.txt)
  message(FATAL_ERROR "the socket guard caught nothing: the check proves nothing")
endif()
