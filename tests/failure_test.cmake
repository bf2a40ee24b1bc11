# Runs COMMAND (its words joined with '|') and checks that it fails as a tool should:
# exit status STATUS (1 unless given; not 0, and not a crash) and standard error matching
# ERROR. STDOUT, where given, is the file its standard output goes to.

string(REPLACE "|" ";" command "${COMMAND}")
if(NOT DEFINED STATUS)
  set(STATUS 1)
endif()
if(DEFINED STDOUT)
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_FILE ${STDOUT} ERROR_VARIABLE err)
else()
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status '${status}', expected ${STATUS}; stderr: ${err}")
endif()
if(NOT err MATCHES "${ERROR}")
  message(FATAL_ERROR "standard error does not match '${ERROR}':\n${err}")
endif()
