# What an installation holds beside the programs, and the Debian package made of it.
#   cmake --install build --prefix ~/.local      installs in place
#   scripts/package                              builds build/zephyrum_<version>_<arch>.deb
include(GNUInstallDirs)
set(res ${PROJECT_SOURCE_DIR}/resources)

# Language files where the installed editor looks for them, and the manual "Contents" opens.
file(GLOB install_syntax_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/syntax/*.syntax)
install(FILES ${install_syntax_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/zephyrum/Syntax)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zephyrum/manual)

# Desktop integration: the entry with the MIME types of the shipped languages, the AppStream
# metainfo, the icon in the usual hicolor sizes, the shell completions.
install(FILES ${res}/zephyrum.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${res}/zephyrum.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.quintelle.Zephyrum.metainfo.xml)
install(FILES ${res}/zephyrum.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${res}/icons/zephyrum-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zephyrum.png)
endforeach()
# The automation service starts the editor when a call finds none running.
configure_file(${res}/Zephyrum.Application.service.in ${CMAKE_BINARY_DIR}/Zephyrum.Application.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/Zephyrum.Application.service DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)
install(FILES ${res}/completions/zephyrum-tool.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zephyrum-tool)
install(FILES ${res}/completions/_zephyrum-tool DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# Manual pages, written in scdoc's plain markup in docs/man/ and compressed as Debian expects.
find_program(SCDOC_PROGRAM scdoc)
find_program(GZIP_PROGRAM gzip)
if(SCDOC_PROGRAM AND GZIP_PROGRAM)
  set(man_pages)
  foreach(page zephyrum.1 zephyrum-tool.1)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.scd)
    set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${SCDOC_PROGRAM} < ${source} > ${CMAKE_BINARY_DIR}/man/${page}
      COMMAND ${GZIP_PROGRAM} -9nf ${CMAKE_BINARY_DIR}/man/${page}
      DEPENDS ${source}
      COMMENT "Manual page ${page}")
    list(APPEND man_pages ${output})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc or gzip not found: the manual pages are not built")
endif()

# The Debian package: every file above, its dependencies worked out from the shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephyrum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zephyrum developers <zephyrum@quintelle.org>")
set(CPACK_PACKAGE_VENDOR "Quintelle")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer's text editor for huge files")
set(CPACK_PACKAGE_DESCRIPTION "Zephyrum edits files of any size and any bytes, keeps their line ends, \
colours sources from plain-text language files, searches with regular expressions and runs build \
commands with their output in the editor. zephyrum-tool reads, converts and colours files without a display.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolbar's own icons are SVG, drawn by a plug-in no library dependency pulls in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)
