# Three Debian packages, made by `cpack` in a build of the release preset (prefix /usr):
#   tavoliere          the game, its cues and music, tavoliere-engine, the desktop integration
#   libsonarello3      what runs: the framework, its shared layers, the component, sonarello-host
#   libsonarello-dev   what builds a host: headers, CMake package, pkg-config file, the link
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tavoliere")
set(CPACK_PACKAGE_VENDOR "tavoliere")
set(CPACK_PACKAGE_CONTACT "tavoliere developers <tavoliere@example.org>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tavoliere libsonarello3 libsonarello-dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Each package's description starts with its own synopsis line: no common summary (CPack would
# put the project's description above every one).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)
# Library dependencies from dpkg-shlibdeps; our own libraries are found in the runtime package's
# staging folder and named by the dependencies below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux/libsonarello3/${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
set(same_version "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_TAVOLIERE_PACKAGE_NAME "tavoliere")
set(CPACK_DEBIAN_TAVOLIERE_PACKAGE_SECTION "games")
set(CPACK_COMPONENT_TAVOLIERE_DESCRIPTION "four-in-a-row game against the computer, with music
Tavoliere is a four-in-a-row game with an Italian interface: drop red pieces
into a board of eight columns and six rows and line up four before the
computer does. Three levels of difficulty, sound cues, background MIDI music
and a count of the games won since the program started.

The package also holds tavoliere-engine, a command-line analyser of positions.")
# The fonts and Qt's X11 platform plugin are read at run time, so no ELF dependency names them.
set(CPACK_DEBIAN_TAVOLIERE_PACKAGE_DEPENDS "libsonarello3 ${same_version}, fonts-liberation, qt6-qpa-plugins")

set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_NAME "libsonarello3")
set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_SECTION "libs")
set(CPACK_COMPONENT_LIBSONARELLO3_DESCRIPTION "Sonarello MIDI music-player component
Sonarello is a small windowed component that plays one MIDI file, keeps its
settings in its host's property store and has a property page and an About
window. This package holds the component framework that hosts link, the
component library they load, and the test container sonarello-host.")
# The General MIDI SoundFont is read at run time.
set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_DEPENDS "fluid-soundfont-gm | timgm6mb-soundfont")
# Hosts link the runtime package's libraries: a shlibs file names it, a trigger runs ldconfig.
# (Only this package holds shared libraries.)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/libsonarello3/triggers")

set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_NAME "libsonarello-dev")
set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_SECTION "libdevel")
set(CPACK_COMPONENT_LIBSONARELLO-DEV_DESCRIPTION "Sonarello MIDI music-player component - development files
Headers, CMake package (find_package(Sonarello 3)) and pkg-config file for
programs that host the Sonarello component.")
set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_DEPENDS "libsonarello3 ${same_version}, qt6-base-dev")
set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_SHLIBDEPS OFF)
include(CPack)
