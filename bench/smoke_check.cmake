# Runs one stepbench command for ctest and checks what it gave:
#   PROG     the stepbench executable
#   ARGS     its arguments, separated by '|'
#   EXPECT   a pattern the last line of its standard output must match
#   ERR_EXPECT (optional) a pattern its standard error must match
#   REPORT   (optional) a report file the run writes; removed first, and it
#            must then exist and match REPORT_EXPECT
#   MAKE_FILE, MAKE_UNIT, MAKE_TIMES (optional) write MAKE_FILE first: the
#            text MAKE_UNIT repeated MAKE_TIMES times
#   REJECT   (optional) a pattern its standard error must not match
# Fails unless the program exits with 0.
string(REPLACE "|" ";" args "${ARGS}")
if(MAKE_FILE)
  string(REPLACE "\\n" "\n" unit "${MAKE_UNIT}")
  string(REPEAT "${unit}" ${MAKE_TIMES} text)
  file(WRITE "${MAKE_FILE}" "${text}")
endif()
if(REPORT)
  file(REMOVE "${REPORT}")
endif()
execute_process(COMMAND "${PROG}" ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "stepbench exited with ${rc}\n${out}${err}")
endif()
if(REJECT AND err MATCHES "${REJECT}")
  message(FATAL_ERROR "standard error matches '${REJECT}':\n${err}")
endif()
string(STRIP "${out}" out)
string(REGEX REPLACE "^.*\n" "" last "${out}")
if(NOT last MATCHES "${EXPECT}")
  message(FATAL_ERROR "last line '${last}' does not match '${EXPECT}'")
endif()
if(ERR_EXPECT AND NOT err MATCHES "${ERR_EXPECT}")
  message(FATAL_ERROR "standard error '${err}' does not match '${ERR_EXPECT}'")
endif()
if(REPORT)
  if(NOT EXISTS "${REPORT}")
    message(FATAL_ERROR "no report ${REPORT}")
  endif()
  file(READ "${REPORT}" report)
  if(NOT report MATCHES "${REPORT_EXPECT}")
    message(FATAL_ERROR "report ${REPORT} does not match '${REPORT_EXPECT}':\n${report}")
  endif()
endif()
