# Runs reactor-trace on one case folder and compares with what the folder
# expects:
#   input.steps       standard input
#   ReakData.ini      optional: passed as --data
#   args              optional: extra arguments, one line (overrides --data)
#   expected.out      optional: standard output, compared exactly
#   expected.status   optional: exit status (default 0)
#   expected.err      optional: text that standard error must contain
# Called as: cmake -DTOOL=... -DCASE=... -DWORK=... -P RunTraceCase.cmake
set(args "")
if(EXISTS ${CASE}/args)
  file(READ ${CASE}/args raw)
  string(STRIP "${raw}" raw)
  string(REPLACE "@CASE@" "${CASE}" raw "${raw}")
  separate_arguments(args UNIX_COMMAND "${raw}")
elseif(EXISTS ${CASE}/ReakData.ini)
  set(args --data ${CASE}/ReakData.ini)
endif()

execute_process(
  COMMAND ${TOOL} ${args}
  INPUT_FILE ${CASE}/input.steps
  OUTPUT_FILE ${WORK}/actual.out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)

set(expected_status 0)
if(EXISTS ${CASE}/expected.status)
  file(READ ${CASE}/expected.status expected_status)
  string(STRIP "${expected_status}" expected_status)
endif()
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_status}; stderr:\n${err}")
endif()

if(EXISTS ${CASE}/expected.err)
  file(READ ${CASE}/expected.err want)
  string(STRIP "${want}" want)
  string(FIND "${err}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stderr lacks \"${want}\":\n${err}")
  endif()
endif()

if(EXISTS ${CASE}/expected.out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/actual.out ${CASE}/expected.out
                  RESULT_VARIABLE differ)
  if(differ)
    file(READ ${WORK}/actual.out got)
    message(FATAL_ERROR "output differs from ${CASE}/expected.out; got:\n${got}")
  endif()
endif()
