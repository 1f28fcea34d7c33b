# Runs a file tool (results-plot, lab-report) on one case folder, in a fresh
# work folder that holds a copy of the case's inputs (*.txt, and *.csv but the
# expected ones), and compares with what the case expects:
#   args              the arguments, one line (file names are the copies')
#   expected.status   optional: exit status (default 0)
#   expected.err      optional: text that standard error must contain
#   expected.csv      optional: out.csv, compared exactly
#   expected.files    optional: lines "name hexbytes": a file that must have
#                     been written and begin with those bytes
#   expected.contains optional: lines "name text": a file that must have been
#                     written and hold that text (the rest of the line)
# Called as: cmake -DTOOL=... -DCASE=... -DWORK=... -P RunFileToolCase.cmake
# A script run with -P starts with no policies set; without them the old
# @VAR@ expansion would spoil the args files' placeholders.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CaseChecks.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB inputs ${CASE}/*.txt ${CASE}/*.csv)
list(FILTER inputs EXCLUDE REGEX "/expected\\.[^/]*$")
if(inputs)
  file(COPY ${inputs} DESTINATION ${WORK})
endif()

case_arguments(args ${CASE} ${WORK})
execute_process(
  COMMAND ${TOOL} ${args}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)

check_case_status(${CASE} "${status}" "${out}" "${err}")

check_case_stderr(${CASE} "${err}")

if(EXISTS ${CASE}/expected.csv)
  check_same_file(${WORK}/out.csv ${CASE}/expected.csv)
endif()

if(EXISTS ${CASE}/expected.files)
  file(STRINGS ${CASE}/expected.files lines)
  foreach(line ${lines})
    separate_arguments(parts UNIX_COMMAND "${line}")
    list(GET parts 0 name)
    list(GET parts 1 magic)
    if(NOT EXISTS ${WORK}/${name})
      message(FATAL_ERROR "${name} was not written; stdout:\n${out}\nstderr:\n${err}")
    endif()
    string(LENGTH "${magic}" digits)
    math(EXPR bytes "${digits} / 2")
    file(READ ${WORK}/${name} head LIMIT ${bytes} HEX)
    if(NOT head STREQUAL magic)
      message(FATAL_ERROR "${name} begins with ${head}, expected ${magic}")
    endif()
  endforeach()
endif()

if(EXISTS ${CASE}/expected.contains)
  file(STRINGS ${CASE}/expected.contains lines ENCODING UTF-8)
  foreach(line ${lines})
    string(FIND "${line}" " " space)
    string(SUBSTRING "${line}" 0 ${space} name)
    math(EXPR from "${space} + 1")
    string(SUBSTRING "${line}" ${from} -1 text)
    if(NOT EXISTS ${WORK}/${name})
      message(FATAL_ERROR "${name} was not written; stdout:\n${out}\nstderr:\n${err}")
    endif()
    file(READ ${WORK}/${name} content)
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} does not hold: ${text}")
    endif()
  endforeach()
endif()
