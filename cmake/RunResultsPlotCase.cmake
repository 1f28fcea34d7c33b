# Runs results-plot on one case folder, in a fresh work folder that holds a
# copy of the case's *.txt files, and compares with what the case expects:
#   args              the arguments, one line (file names are the copies')
#   expected.status   optional: exit status (default 0)
#   expected.err      optional: text that standard error must contain
#   expected.csv      optional: out.csv, compared exactly
#   expected.files    optional: lines "name hexbytes": a file that must have
#                     been written and begin with those bytes
# Called as: cmake -DTOOL=... -DCASE=... -DWORK=... -P RunResultsPlotCase.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB inputs ${CASE}/*.txt)
if(inputs)
  file(COPY ${inputs} DESTINATION ${WORK})
endif()

file(READ ${CASE}/args raw)
string(STRIP "${raw}" raw)
separate_arguments(args UNIX_COMMAND "${raw}")
execute_process(
  COMMAND ${TOOL} ${args}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out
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

if(EXISTS ${CASE}/expected.csv)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/out.csv ${CASE}/expected.csv
                  RESULT_VARIABLE differ)
  if(differ)
    file(READ ${WORK}/out.csv got)
    message(FATAL_ERROR "out.csv differs from ${CASE}/expected.csv; got:\n${got}")
  endif()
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
