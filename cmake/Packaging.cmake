# The packages, made with CPack from this tree (scripts/package runs it): a Debian
# package of the Linux install. Included by CMakeLists.txt after everything it installs.
include(GNUInstallDirs)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray menu of your folders and programs, with a reminder")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Every folder of a package world-readable, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian: the depends from dpkg-shlibdeps, no maintainer scripts (the menu, icon and
# metainfo caches are refreshed by the triggers of their own packages).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens the folders and the readme; the screen saver is asked for through it too.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Below the summary, which CPack writes as the synopsis.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quorvel lives in the tray of the desktop. Its icon's menu lists the\n"
  "folders and programs you have registered, each under a name of your own\n"
  "choice, and opens the one you pick. It has a dialog to add, remove, rename\n"
  "and order the entries, an event reminder that pops up short notes at their\n"
  "time of day, and two desktop utilities: clearing the list of recent\n"
  "documents and starting the screen saver. Everything is kept in one plain\n"
  "settings file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The Debian package's doc folder holds what Debian asks for (copyright, changelog.gz)
# instead of the install's documents, and its man page is compressed: a script run on
# the staged files, with what it needs in CPACK_ variables (CPack hands on only those).
set(CPACK_QUORVEL_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(CPACK_QUORVEL_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_QUORVEL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_QUORVEL_MANDIR ${CMAKE_INSTALL_MANDIR})
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake)
include(CPack)
