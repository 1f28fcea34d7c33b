# One test program of a folder under tests/, registered with CTest test by
# test:
#
#   reactor_add_test_program(<name>
#     [GUI]                     link guitestmain (one QApplication for the whole
#                               program) instead of GTest::gtest_main
#     [LANGUAGES]               build the language files beside the executables
#                               first (the program reads them from there)
#     [SOURCES <file>...]       default: every *.cpp of the calling folder
#     [LIBS <target>...]
#     [DEFINITIONS <NAME=value>...]
#     [TIMEOUT <seconds>])      the time limit of each test
function(reactor_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI;LANGUAGES" "TIMEOUT" "SOURCES;LIBS;DEFINITIONS")
  if(NOT arg_SOURCES)
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${arg_SOURCES})
  if(arg_GUI)
    set(main guitestmain)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LIBS} ${main})
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(arg_LANGUAGES AND TARGET language_files)
    add_dependencies(${name} language_files)
  endif()
  set(properties)
  if(arg_TIMEOUT)
    set(properties PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${properties})
endfunction()
