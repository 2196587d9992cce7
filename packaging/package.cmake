# Four Debian packages, made by `cpack` in a build of the release preset (prefix /usr):
#   tavoliere          the game, its cues and music, tavoliere-engine, the desktop integration
#   libsonarello3      what runs: the C interface, the framework and its shared layers, the
#                      component, sonarello-host, sonarello-play
#   libsonarello-dev   what builds a host: headers, CMake package, pkg-config file, the link, the
#                      host developer's guide with the examples, the manual page sonarello(3)
#   python3-sonarello  the Python module
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tavoliere")
set(CPACK_PACKAGE_VENDOR "tavoliere")
set(CPACK_PACKAGE_CONTACT "tavoliere developers <tavoliere@example.org>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tavoliere libsonarello3 libsonarello-dev python3-sonarello)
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
# The fonts, Qt's X11 platform plugin and the sound cues' PulseAudio and ALSA client libraries are
# opened at run time, so no ELF dependency names them.
set(CPACK_DEBIAN_TAVOLIERE_PACKAGE_DEPENDS
    "libsonarello3 ${same_version}, fonts-liberation, qt6-qpa-plugins, libpulse0, libasound2")
# Qt's Wayland platform plugin: on a Wayland desktop the game then runs natively, not through XWayland.
set(CPACK_DEBIAN_TAVOLIERE_PACKAGE_RECOMMENDS "qt6-wayland")

set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_NAME "libsonarello3")
set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_SECTION "libs")
set(CPACK_COMPONENT_LIBSONARELLO3_DESCRIPTION "Sonarello MIDI music-player component
Sonarello is a small windowed component that plays one MIDI file, keeps its
settings in its host's property store and has a property page and an About
window. This package holds the C interface library that hosts link, the
component framework and library behind it, the test container
sonarello-host and the terminal player sonarello-play.")
# The General MIDI SoundFont is read at run time.
set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_DEPENDS
  "fluid-soundfont-gm | musescore-general-soundfont-small | timgm6mb-soundfont")
# Hosts link the runtime package's libraries: its symbols and shlibs files name it, a trigger
# runs ldconfig. (Only this package holds shared libraries.) A host package built on
# libsonarello-api depends on libsonarello3 (>= the version that brought the newest function it
# calls): every later 3.x serves it. Each function is listed with that version (1.0.3 for those of
# SONARELLO_3.0, 1.1.0 for SONARELLO_3.1, 1.2.0 for SONARELLO_3.2); a function added later is added with its version. Our own private layers change
# with each release, so what links them needs this very version.
foreach(control IN ITEMS symbols shlibs)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/libsonarello3/${control}.in"
    "${CMAKE_BINARY_DIR}/packaging/libsonarello3/${control}" @ONLY)
endforeach()
set(CPACK_DEBIAN_LIBSONARELLO3_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/libsonarello3/triggers"
  "${CMAKE_BINARY_DIR}/packaging/libsonarello3/symbols" "${CMAKE_BINARY_DIR}/packaging/libsonarello3/shlibs")

set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_NAME "libsonarello-dev")
set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_SECTION "libdevel")
set(CPACK_COMPONENT_LIBSONARELLO-DEV_DESCRIPTION "Sonarello MIDI music-player component - development files
The C header sonarello.h with its inline C++ layer sonarello.hpp, the CMake
package (find_package(Sonarello 3)) and the pkg-config file for programs
that host the Sonarello component, with the host developer's guide, example
hosts in C, C++ and Python and the manual page sonarello(3).")
set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_DEPENDS "libsonarello3 ${same_version}")
set(CPACK_DEBIAN_LIBSONARELLO-DEV_PACKAGE_SHLIBDEPS OFF)

set(CPACK_DEBIAN_PYTHON3-SONARELLO_PACKAGE_NAME "python3-sonarello")
set(CPACK_DEBIAN_PYTHON3-SONARELLO_PACKAGE_SECTION "python")
set(CPACK_DEBIAN_PYTHON3-SONARELLO_PACKAGE_ARCHITECTURE "all")
set(CPACK_COMPONENT_PYTHON3-SONARELLO_DESCRIPTION "Sonarello MIDI music-player component - Python 3 module
The module sonarello hosts the Sonarello component from Python: create a
player, read, write and call its members by name, receive its events as
callbacks or from a queue, and keep its settings.")
set(CPACK_DEBIAN_PYTHON3-SONARELLO_PACKAGE_DEPENDS "libsonarello3 ${same_version}, python3")
set(CPACK_DEBIAN_PYTHON3-SONARELLO_PACKAGE_SHLIBDEPS OFF)
include(CPack)
