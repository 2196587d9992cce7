# Where things are installed, and the rules every shared library of ours follows.
#
#   <libdir>/libsonarello-*.so.3       the C interface hosts link (-api), the framework and its layers
#   <libdir>/sonarello/                 component libraries (found by the framework, never linked)
#   <prefix>/lib/tavoliere/             the game with its cues and music; bin/tavoliere links to it
#                                       (games/tavoliere in the Debian package, as Debian wants)
#   <prefix>/bin/ (or games/)           tavoliere-engine, beside the game's link
#   <prefix>/bin/                       sonarello-host, sonarello-play
#   share/man/man1, share/man/man6      the manual pages
#   include/sonarello, <libdir>/cmake/Sonarello, <libdir>/pkgconfig   what a host developer builds with
#   share/doc/libsonarello-dev/         the host developer's guide and the example hosts
#
# Every path between our files is relative ($ORIGIN), so an installed prefix can move.
include(GNUInstallDirs)

set(SONARELLO_VERSION 3.2.0)
set(SONARELLO_SOVERSION 3)
set(SONARELLO_COMPONENT_DIR "${CMAKE_INSTALL_LIBDIR}/sonarello")
set(SONARELLO_DEV_DOC_DIR "share/doc/libsonarello-dev")
set(SONARELLO_PATH_VARIABLE "SONARELLO_COMPONENT_PATH")
set(TAVOLIERE_PROGRAM_DIR "lib/tavoliere")
set(TAVOLIERE_LAUNCHER_DIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING "Folder, under the prefix, of the game's launcher link and tavoliere-engine")

# The RPATH that leads from files installed in `from_dir` to our shared libraries.
function(sonarello_rpath_from from_dir out_var)
  file(RELATIVE_PATH to_libdir "/${from_dir}" "/${CMAKE_INSTALL_LIBDIR}")
  string(REGEX REPLACE "/$" "" to_libdir "${to_libdir}")
  if(to_libdir STREQUAL "")
    set(${out_var} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out_var} "$ORIGIN/${to_libdir}" PARENT_SCOPE)
  endif()
endfunction()

# A shared layer of ours: versioned with the component (one soname for the whole runtime
# package), installed to <libdir>. FOR_HOSTS marks the one library hosts link (the C interface):
# it alone gets a development link, and its version script names what it exports. The other layers are private to our own programs and libraries: all they
# export carries the version node SONARELLO_PRIVATE_3, which the binary-interface check leaves
# out.
function(sonarello_shared_library target output_name)
  cmake_parse_arguments(ARG "FOR_HOSTS" "VERSION_SCRIPT" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output_name}
    VERSION ${SONARELLO_VERSION}
    SOVERSION ${SONARELLO_SOVERSION}
    INSTALL_RPATH "$ORIGIN")
  if(NOT ARG_VERSION_SCRIPT)
    set(ARG_VERSION_SCRIPT "${PROJECT_SOURCE_DIR}/cmake/private-symbols.map")
  endif()
  target_link_options(${target} PRIVATE "LINKER:--version-script=${ARG_VERSION_SCRIPT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ARG_VERSION_SCRIPT}")
  if(ARG_FOR_HOSTS)
    install(TARGETS ${target}
      LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        COMPONENT libsonarello3
        NAMELINK_COMPONENT libsonarello-dev)
  else()
    install(TARGETS ${target}
      LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT libsonarello3 NAMELINK_SKIP)
  endif()
endfunction()
