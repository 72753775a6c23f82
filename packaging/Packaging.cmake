# Install layout and the Debian package. Included from the top level once the program target exists.
include(GNUInstallDirs)

install(TARGETS flimbrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/flimbrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/flimbrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/flimbrel-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME flimbrel.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flimbrel)
set(CPACK_PACKAGE_VENDOR "The Flimbrel developers")
set(CPACK_PACKAGE_CONTACT "The Flimbrel developers <flimbrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Play a set of BMP files as a frame-by-frame animation")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Dependencies come from the binary's own libraries (dpkg-shlibdeps), never from a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
