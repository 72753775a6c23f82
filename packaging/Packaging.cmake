# Install layout and the Debian package. Included from the top level once the program target exists.
include(GNUInstallDirs)

set(app_id org.flimbrel.Flimbrel)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/flimbrel)

install(TARGETS flimbrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The AppStream metadata names its developer in <developer>, as AppStream 1.0 (Debian 13) wants.
# Debian 12's AppStream 0.16 does not know that tag and reads <developer_name> instead, which 1.0
# calls deprecated; the package is built per release, so one built on Debian 12 gets that form.
set(metainfo_source ${CMAKE_CURRENT_LIST_DIR}/${app_id}.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo_source})
file(READ ${metainfo_source} metainfo)
cmake_host_system_information(RESULT distro_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT distro_version QUERY DISTRIB_VERSION_ID)
if(distro_id STREQUAL "debian" AND distro_version AND distro_version VERSION_LESS 13)
  string(REGEX REPLACE "<developer id=\"[^\"]*\">[ \n]*<name>([^<]*)</name>[ \n]*</developer>"
         "<developer_name>\\1</developer_name>" metainfo "${metainfo}")
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/${app_id}.metainfo.xml CONTENT "${metainfo}" @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/flimbrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/flimbrel-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME flimbrel.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${doc_dir})

# The manual page and the changelog ship compressed, as Debian wants them; -n leaves out the
# name and time, so the same text always gives the same bytes.
set(compressed_dir ${PROJECT_BINARY_DIR}/packaging)
set(compressed)
foreach(file flimbrel.1 changelog)
  add_custom_command(
    OUTPUT ${compressed_dir}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${file} ${compressed_dir}/${file}
    COMMAND gzip -9nf ${compressed_dir}/${file}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${file}
    VERBATIM)
  list(APPEND compressed ${compressed_dir}/${file}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})
install(FILES ${compressed_dir}/flimbrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed_dir}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flimbrel)
set(CPACK_PACKAGE_VENDOR "The Flimbrel developers")
set(CPACK_PACKAGE_CONTACT "The Flimbrel developers <noreply@flimbrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Play a set of BMP files as a frame-by-frame animation")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Dependencies come from the binary's own libraries (dpkg-shlibdeps), never from a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
