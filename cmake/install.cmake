# Installing the game: programs under libexec, data under share, the launcher on PATH, the
# manual pages, the desktop entry and icon, the documentation; and its Debian package.
include(GNUInstallDirs)

set(FROST_INSTALL_PROGRAMS ${CMAKE_INSTALL_LIBEXECDIR}/frostvelline)
set(FROST_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/frostvelline)
set(FROST_INSTALL_DOCS ${CMAKE_INSTALL_DATAROOTDIR}/doc/frostvelline)
file(RELATIVE_PATH FROST_BIN_TO_PROGRAMS ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/frostvelline)
file(RELATIVE_PATH FROST_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/frostvelline)

add_subdirectory(launcher)
install(TARGETS frostvelline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ski tlvkop tlvkopa tlvkopb tlvkopc RUNTIME DESTINATION ${FROST_INSTALL_PROGRAMS})
install(TARGETS frostvelline-window LIBRARY DESTINATION ${FROST_INSTALL_PROGRAMS})

# The data files exactly as the build makes them: the game folder of the build tree may also
# hold a developer's records, screenshots or a level state file, none of which is the game's.
get_directory_property(frost_data_files DIRECTORY ${PROJECT_SOURCE_DIR}/assets DEFINITION data_outputs)
get_directory_property(frost_icon DIRECTORY ${PROJECT_SOURCE_DIR}/assets DEFINITION FROST_ICON)
set(frost_first_records_dir ${PROJECT_BINARY_DIR}/first-records)
add_custom_command(
  OUTPUT ${frost_first_records_dir}/SKAvrn.002
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${frost_first_records_dir}
  COMMAND frost_assets records ${PROJECT_SOURCE_DIR}/assets/records.txt ${frost_first_records_dir}
  DEPENDS frost_assets ${PROJECT_SOURCE_DIR}/assets/records.txt
  COMMENT "Writing the records file that comes with the game"
  VERBATIM)
add_custom_target(frost_first_records ALL DEPENDS ${frost_first_records_dir}/SKAvrn.002)
install(FILES ${frost_data_files} ${frost_first_records_dir}/SKAvrn.002 DESTINATION ${FROST_INSTALL_DATA})

set(frost_man_dir ${PROJECT_BINARY_DIR}/man)
set(frost_man_pages)
foreach(page frostvelline tlvkop)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.6.in ${frost_man_dir}/${page}.6 @ONLY)
  add_custom_command(
    OUTPUT ${frost_man_dir}/${page}.6.gz
    COMMAND gzip -9 -n -f -k ${frost_man_dir}/${page}.6
    DEPENDS ${frost_man_dir}/${page}.6
    VERBATIM)
  list(APPEND frost_man_pages ${frost_man_dir}/${page}.6.gz)
endforeach()
# The viewers share one page.
foreach(alias tlvkopa tlvkopb tlvkopc)
  file(CREATE_LINK tlvkop.6.gz ${frost_man_dir}/${alias}.6.gz SYMBOLIC)
  list(APPEND frost_man_pages ${frost_man_dir}/${alias}.6.gz)
endforeach()
add_custom_target(frost_man_pages ALL DEPENDS ${frost_man_dir}/frostvelline.6.gz ${frost_man_dir}/tlvkop.6.gz)
install(FILES ${frost_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/frostvelline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${frost_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${FROST_INSTALL_DOCS})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${FROST_INSTALL_DOCS}/docs FILES_MATCHING PATTERN "*.png")

include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)
