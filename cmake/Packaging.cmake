# Installation in the usual places and a Debian package built by CPack.
# The engine module and its watcher go to lib/quirebind/, where the program
# looks for it beside ../ of its own folder.
include(cmake/DebianFiles.cmake)

install(TARGETS quirebind RUNTIME DESTINATION bin)
install(TARGETS quirebind-word LIBRARY DESTINATION lib/quirebind)
install(TARGETS quirebind-engine-watch RUNTIME DESTINATION lib/quirebind)
install(FILES share/quirebind.desktop DESTINATION share/applications)
install(FILES share/quirebind.png DESTINATION share/icons/hicolor/32x32/apps)
install(FILES share/quirebind.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${qb_debian}/${QB_METAINFO_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${qb_debian}/quirebind.1.gz DESTINATION share/man/man1)
install(FILES ${qb_debian}/copyright ${qb_debian}/changelog.Debian.gz DESTINATION share/doc/quirebind)
install(FILES share/debian/lintian-overrides DESTINATION share/lintian/overrides RENAME quirebind)
# A stripped install also drops what strip keeps and Debian's own packaging
# tools remove: the compilers' notes in .comment.
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(binary bin/$<TARGET_FILE_NAME:quirebind> lib/quirebind/$<TARGET_FILE_NAME:quirebind-word>
                   lib/quirebind/$<TARGET_FILE_NAME:quirebind-engine-watch>)
      execute_process(COMMAND objcopy --remove-section=.comment "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quirebind)
set(CPACK_PACKAGE_VENDOR "${QB_AUTHORS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merges a folder of Word documents into one document")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Quirebind is a one-window desktop program with a Russian interface that\n"
  "merges the .doc files of a folder, in name order and each on new pages,\n"
  "into one new .doc file. LibreOffice Writer does the merging.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QB_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The libraries the binaries link come from dpkg-shlibdeps. Nothing merges
# without the engine, which the module starts rather than links, and the
# engine reads no formula without its formula module; the fonts are those
# the window's layout is measured in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libreoffice-writer | libreoffice-writer-nogui, libreoffice-core, libreoffice-math, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
