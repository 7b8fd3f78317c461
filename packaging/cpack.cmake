# The Debian package, made by `cpack` in a build folder configured by packaging/build-deb, from
# what `cmake --install` puts in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME frostvelline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Frostvelline developers")
set(CPACK_PACKAGE_CONTACT "The Frostvelline developers <frostvelline@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "downhill skiing game from the days of EGA and the PC speaker")
# The long description; the package tools indent it and mark the empty line.
set(CPACK_PACKAGE_DESCRIPTION "Steer a skier left and right along the bottom of a dark slope while pine trees
come down: every tree passed is a point, every tree hit costs a try. Five
levels, three records to beat, and a picture for every level finished, shown
by the little GIF87a picture viewer that comes with the game.

The 640x350 EGA picture is shown at 4:3 in a window of any size, with the PC
speaker's beeps and tunes. Every player keeps their own records.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_FROST_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries the programs are linked with (SDL2, libpng, the C++ runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
