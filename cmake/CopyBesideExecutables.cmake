# reactor_copy_beside_executables(TARGET FOLDER FILES...): copies each file
# into FOLDER of the executables' folder, so that the build folder runs as it
# is, and names the copies' target. Each copy is redone when its source
# changes.
function(reactor_copy_beside_executables target folder)
  set(copies)
  foreach(source ${ARGN})
    get_filename_component(name ${source} NAME)
    set(copy ${REACTOR_BIN_DIR}/${folder}/${name})
    add_custom_command(
      OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${REACTOR_BIN_DIR}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${copy}
      # copy_if_different leaves an equal file's time alone; touch it so the
      # copy counts as up to date.
      COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${copy}
      DEPENDS ${source}
      COMMENT "Copying ${name} to ${folder}"
      VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${copies})
endfunction()
