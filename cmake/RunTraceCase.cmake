# Runs reactor-trace on one case folder and compares with what the folder
# expects:
#   input.steps       standard input
#   ReakData.ini      optional: passed as --data
#   args              optional: extra arguments, one line (overrides --data);
#                     @CASE@ and @WORK@ stand for the folders
#   expected.out      optional: standard output, compared exactly
#   expected.status   optional: exit status (default 0)
#   expected.err      optional: text that standard error must contain
# Called as: cmake -DTOOL=... -DCASE=... -DWORK=... -P RunTraceCase.cmake
# A script run with -P starts with no policies set; without them the old
# @VAR@ expansion would spoil the args files' placeholders.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CaseChecks.cmake)
case_arguments(args ${CASE} ${WORK})

execute_process(
  COMMAND ${TOOL} ${args}
  INPUT_FILE ${CASE}/input.steps
  OUTPUT_FILE ${WORK}/actual.out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)

check_case_status(${CASE} "${status}" "" "${err}")

check_case_stderr(${CASE} "${err}")

if(EXISTS ${CASE}/expected.out)
  check_same_file(${WORK}/actual.out ${CASE}/expected.out)
endif()
