# The Debian package, made by `cpack` in a build of the release preset (prefix /usr).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tavoliere")
set(CPACK_PACKAGE_VENDOR "tavoliere")
set(CPACK_PACKAGE_CONTACT "tavoliere developers <tavoliere@localhost.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-in-a-row game against the computer, with music")
# The summary is the synopsis line; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tavoliere is a four-in-a-row game with an Italian interface: drop red pieces
into a board of eight columns and six rows and line up four before the
computer does. Three levels of difficulty, sound cues, background MIDI music
and a count of the games won since the program started.

The package also holds Sonarello, the small MIDI music-player component the
game hosts, with its test container sonarello-host, and tavoliere-engine, a
command-line analyser of positions.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Libraries from dpkg-shlibdeps (ours resolve through $ORIGIN). The SoundFont, the fonts and Qt's
# X11 platform plugin are read at run time, so no ELF dependency names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm, fonts-liberation, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
