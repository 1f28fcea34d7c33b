# Runs desk-run on a script and compares with what is expected of it.
#   SCRIPT   the script; default CASE/script.desk. It is copied into WORK and
#            run there, so the results file lands beside the copy, named as
#            the desk names it. A lesson's state file ("0 state FILE") is
#            copied beside it from the lesson's folder.
#   CASE     the folder of what is expected:
#              args             optional: the arguments after the script, one
#                               line; @CASE@ and @WORK@ stand for the folders
#              ReakData.ini     optional: passed as --data (when no args)
#              Languages/       optional: the tool runs from a folder of its own
#                               (WORK/tool/) that holds this language folder
#              expected.status  optional: the exit status (default 0)
#              expected.err     optional: lines that standard error must hold,
#                               each somewhere in it
#            and every results file (*.txt), lab file (*_lab.csv) and state file (*.state) that the
#            run writes must be the same bytes as the file of that name in CASE.
# Called as: cmake -DTOOL=... [-DSCRIPT=...] -DCASE=... -DWORK=... -P RunDeskCase.cmake
# A script run with -P starts with no policies set; without them the old
# @VAR@ expansion would spoil the args files' placeholders.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CaseChecks.cmake)
if(NOT SCRIPT)
  set(SCRIPT ${CASE}/script.desk)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(script_name ${SCRIPT} NAME)
set(run_script ${WORK}/${script_name})
if(EXISTS ${SCRIPT})
  file(COPY ${SCRIPT} DESTINATION ${WORK})
endif()
# A lesson's initial conditions ("0 state FILE", relative to the lesson) go
# beside the copy too; they are the lesson's input, not compared as output.
set(state_inputs "")
if(SCRIPT MATCHES "\\.lesson$" AND EXISTS ${SCRIPT})
  file(STRINGS ${SCRIPT} state_lines REGEX "^[ \t]*0[ \t]+[Ss][Tt][Aa][Tt][Ee][ \t]+[^ \t]+")
  get_filename_component(script_dir ${SCRIPT} DIRECTORY)
  foreach(line ${state_lines})
    string(REGEX REPLACE "^[ \t]*0[ \t]+[Ss][Tt][Aa][Tt][Ee][ \t]+([^ \t]+).*$" "\\1" state_file "${line}")
    if(NOT IS_ABSOLUTE ${state_file} AND EXISTS ${script_dir}/${state_file})
      file(COPY ${script_dir}/${state_file} DESTINATION ${WORK})
      get_filename_component(state_name ${state_file} NAME)
      list(APPEND state_inputs ${state_name})
    endif()
  endforeach()
endif()

# desk-run finds its languages beside its executable: a case with languages
# of its own runs a hard link (or a copy) of the tool placed beside them.
if(IS_DIRECTORY ${CASE}/Languages)
  get_filename_component(tool_name ${TOOL} NAME)
  file(MAKE_DIRECTORY ${WORK}/tool)
  file(CREATE_LINK ${TOOL} ${WORK}/tool/${tool_name} COPY_ON_ERROR)
  file(COPY ${CASE}/Languages DESTINATION ${WORK}/tool)
  set(TOOL ${WORK}/tool/${tool_name})
endif()

case_arguments(args ${CASE} ${WORK})

execute_process(
  COMMAND ${TOOL} ${run_script} ${args}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)

check_case_status(${CASE} "${status}" "${out}" "${err}")

check_case_stderr(${CASE} "${err}")

file(GLOB written ${WORK}/*.txt ${WORK}/*_lab.csv ${WORK}/*.state)
if(case_expected_status STREQUAL "0" AND NOT written)
  message(FATAL_ERROR "no results file written; stdout:\n${out}\nstderr:\n${err}")
endif()
foreach(file ${written})
  get_filename_component(name ${file} NAME)
  if(name IN_LIST state_inputs)
    continue()
  endif()
  if(NOT EXISTS ${CASE}/${name})
    message(FATAL_ERROR "${name} was written, but ${CASE} holds no expected file of that name")
  endif()
  check_same_file(${file} ${CASE}/${name})
endforeach()
