# What the scripts that run a tool on one case folder of expected results
# share: the tool's arguments of a case, and the checks, each of which stops
# the test with a message that says what differed.

# The tool's arguments of a case into var: the case's args file, one line, in
# which @CASE@ and @WORK@ stand for the case and work folders; without one,
# --data and the case's ReakData.ini where it holds one; otherwise none.
function(case_arguments var case work)
  set(args "")
  if(EXISTS ${case}/args)
    file(READ ${case}/args raw)
    string(STRIP "${raw}" raw)
    string(REPLACE "@CASE@" "${case}" raw "${raw}")
    string(REPLACE "@WORK@" "${work}" raw "${raw}")
    separate_arguments(args UNIX_COMMAND "${raw}")
  elseif(EXISTS ${case}/ReakData.ini)
    set(args --data ${case}/ReakData.ini)
  endif()
  set(${var} "${args}" PARENT_SCOPE)
endfunction()

# The exit status against the case's expected.status (default 0), which is
# left in case_expected_status.
function(check_case_status case status out err)
  set(expected 0)
  if(EXISTS ${case}/expected.status)
    file(READ ${case}/expected.status expected)
    string(STRIP "${expected}" expected)
  endif()
  set(case_expected_status ${expected} PARENT_SCOPE)
  if(NOT status STREQUAL expected)
    message(FATAL_ERROR "exit status ${status}, expected ${expected}; stdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

# Every line of the case's expected.err must stand in standard error.
function(check_case_stderr case err)
  if(NOT EXISTS ${case}/expected.err)
    return()
  endif()
  file(STRINGS ${case}/expected.err wants)
  foreach(want ${wants})
    string(FIND "${err}" "${want}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "stderr lacks \"${want}\":\n${err}")
    endif()
  endforeach()
endfunction()

# The file written against the expected one, byte for byte.
function(check_same_file actual expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${expected} RESULT_VARIABLE differ)
  if(differ)
    file(READ ${actual} got)
    message(FATAL_ERROR "${actual} differs from ${expected}; got:\n${got}")
  endif()
endfunction()
