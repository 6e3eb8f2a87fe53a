# Installation in the usual places and a Debian package built by CPack.
# The engine module and its watcher go to lib/quirebind/, where the program
# looks for it beside ../ of its own folder.

install(TARGETS quirebind RUNTIME DESTINATION bin)
install(TARGETS quirebind-word LIBRARY DESTINATION lib/quirebind)
install(TARGETS quirebind-engine-watch RUNTIME DESTINATION lib/quirebind)
install(FILES share/quirebind.desktop DESTINATION share/applications)
install(FILES share/quirebind.png DESTINATION share/icons/hicolor/32x32/apps)
install(FILES share/quirebind.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quirebind)
set(CPACK_PACKAGE_VENDOR "Quirebind")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merges a folder of Word documents into one document")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Quirebind is a one-window desktop program with a Russian interface that\n"
  "merges the .doc files of a folder, in name order and each on new pages,\n"
  "into one new .doc file. LibreOffice Writer does the merging.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quirebind developers <developers@quirebind.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# Without LibreOffice the program starts and reports that the merge failed,
# so the engine is recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libxcb1, libpugixml1v5, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer, qt6-translations-l10n")
include(CPack)
