# Run by cpack on the package's files before it packs them: strips the programs as Debian does,
# the symbols and the compiler's notes (.comment, .note) alike; libraries keep what linking needs.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${staged})
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(extra)
  if(file MATCHES "\\.so$")
    set(extra --strip-unneeded)
  endif()
  execute_process(COMMAND ${CPACK_FROST_STRIP} --remove-section=.comment --remove-section=.note ${extra} ${file}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
