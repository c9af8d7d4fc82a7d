# Runs embed_drag_table.cmake on a malformed table and passes only if it refuses the table with
# the expected message. cmake -DSCRIPT=... -DINPUT=... -DOUTPUT=... -DEXPECTED=... -P this file
execute_process(
  COMMAND ${CMAKE_COMMAND} -DINPUT=${INPUT} -DOUTPUT=${OUTPUT} -DFUNCTION=unused
          -DDISPLAY_NAME=${DISPLAY_NAME} -P ${SCRIPT}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE error)
if(result EQUAL 0)
  message(FATAL_ERROR "${DISPLAY_NAME} was accepted")
endif()
# CMake wraps long messages over several indented lines.
string(REGEX REPLACE "[ \t\r\n]+" " " error "${error}")
string(FIND "${error}" "${EXPECTED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected \"${EXPECTED}\" in: ${error}")
endif()
