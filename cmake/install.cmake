# Installing the game: programs under libexec, data under share, the launcher on PATH, the
# manual pages, the desktop entry and icon, the documentation; and its Debian package.
# Debian keeps games apart: its package has the launcher in /usr/games and the data in
# /usr/share/games, and only a build configured so may make the package.
option(FROST_DEBIAN_PACKAGE "Install as the Debian package does, and let cpack make it" OFF)
if(FROST_DEBIAN_PACKAGE)
  set(CMAKE_INSTALL_BINDIR games)
  set(CMAKE_INSTALL_DATADIR share/games)
endif()
include(GNUInstallDirs)

set(FROST_INSTALL_PROGRAMS ${CMAKE_INSTALL_LIBEXECDIR}/frostvelline)
set(FROST_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/frostvelline)
set(FROST_INSTALL_DOCS ${CMAKE_INSTALL_DATAROOTDIR}/doc/frostvelline)
file(RELATIVE_PATH FROST_BIN_TO_PROGRAMS ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/frostvelline)
file(RELATIVE_PATH FROST_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/frostvelline)

add_subdirectory(launcher)
install(TARGETS frostvelline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ski tlvkop tlvkopa tlvkopb tlvkopc RUNTIME DESTINATION ${FROST_INSTALL_PROGRAMS})
if(FROST_CHILDREN_LINKED_STATICALLY)
  install(TARGETS tlvkop-window tlvkopa-window tlvkopb-window tlvkopc-window RUNTIME DESTINATION ${FROST_INSTALL_PROGRAMS})
endif()
install(TARGETS frostvelline-window LIBRARY DESTINATION ${FROST_INSTALL_PROGRAMS})

# The data files exactly as the build makes them: the game folder of the build tree may also
# hold a developer's records, screenshots or a level state file, none of which is the game's.
get_directory_property(frost_data_files DIRECTORY ${PROJECT_SOURCE_DIR}/assets DEFINITION data_outputs)
get_directory_property(frost_icon_sizes DIRECTORY ${PROJECT_SOURCE_DIR}/assets DEFINITION FROST_ICON_SIZES)
get_directory_property(frost_icons_dir DIRECTORY ${PROJECT_SOURCE_DIR}/assets DEFINITION FROST_ICONS_DIR)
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

# The release, from the changelog's newest entry: its version must be the project's, and the
# manual pages carry its date.
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog frost_changelog)
string(REGEX MATCH "^frostvelline \\(([^)]+)\\)" frost_match "${frost_changelog}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is version '${CMAKE_MATCH_1}', not ${PROJECT_VERSION}")
endif()
string(REGEX MATCH "\n -- [^\n]*>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
  frost_match "${frost_changelog}")
set(frost_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND frost_months "${CMAKE_MATCH_2}" frost_month)
if(frost_month LESS 0)
  message(FATAL_ERROR "packaging/changelog: the newest entry's last line has no date")
endif()
# Two digits each: the hundreds' digit is cut off again.
math(EXPR frost_month "${frost_month} + 101")
math(EXPR frost_day "${CMAKE_MATCH_1} + 100")
string(SUBSTRING "${frost_month}" 1 2 frost_month)
string(SUBSTRING "${frost_day}" 1 2 frost_day)
set(FROST_RELEASE_DATE "${CMAKE_MATCH_3}-${frost_month}-${frost_day}")

# file.gz beside file, made as Debian wants it: at most compression, no name and no time in it.
function(frost_gzip file)
  add_custom_command(
    OUTPUT ${file}.gz
    COMMAND gzip -9 -n -f -k ${file}
    DEPENDS ${file}
    VERBATIM)
endfunction()

set(frost_man_dir ${PROJECT_BINARY_DIR}/man)
set(frost_man_pages)
foreach(page frostvelline tlvkop)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.6.in ${frost_man_dir}/${page}.6 @ONLY)
  frost_gzip(${frost_man_dir}/${page}.6)
  list(APPEND frost_man_pages ${frost_man_dir}/${page}.6.gz)
endforeach()
# The viewers share one page.
foreach(alias tlvkopa tlvkopb tlvkopc)
  file(CREATE_LINK tlvkop.6.gz ${frost_man_dir}/${alias}.6.gz SYMBOLIC)
  list(APPEND frost_man_pages ${frost_man_dir}/${alias}.6.gz)
endforeach()
add_custom_target(frost_man_pages ALL DEPENDS ${frost_man_dir}/frostvelline.6.gz ${frost_man_dir}/tlvkop.6.gz)
install(FILES ${frost_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Software centres find the game by its AppStream id, which its desktop entry's name repeats.
set(FROST_APP_ID org.example.frostvelline)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${FROST_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${FROST_APP_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${FROST_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${FROST_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size ${frost_icon_sizes})
  install(FILES ${frost_icons_dir}/${size}x${size}/apps/frostvelline.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${FROST_INSTALL_DOCS})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${FROST_INSTALL_DOCS}/docs FILES_MATCHING PATTERN "*.png")

if(FROST_DEBIAN_PACKAGE)
  # The licence as Debian keeps it, in the copyright file; the changelog by its Debian name.
  set(frost_changelog_copy ${PROJECT_BINARY_DIR}/packaging/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${frost_changelog_copy} COPYONLY)
  frost_gzip(${frost_changelog_copy})
  add_custom_target(frost_changelog ALL DEPENDS ${frost_changelog_copy}.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${frost_changelog_copy}.gz DESTINATION ${FROST_INSTALL_DOCS})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME frostvelline)
  include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${FROST_INSTALL_DOCS})
endif()
