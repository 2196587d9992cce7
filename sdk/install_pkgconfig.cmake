# Run at install time (sdk/CMakeLists.txt) with `template` and `folder` (the .pc file's folder under
# the prefix) set: writes sonarello.pc for the prefix the files go to, with the prefix's own path,
# normalised, so pkg-config gives /usr/include rather than a path with `..` in it.
cmake_path(NORMAL_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE pc_prefix)
string(REGEX REPLACE "/+$" "" pc_prefix "${pc_prefix}")
set(pc "$ENV{DESTDIR}${pc_prefix}/${folder}/sonarello.pc")
message(STATUS "Installing: ${pc}")
configure_file("${template}" "${pc}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc}")
