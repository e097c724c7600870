# The Debian packages, made by CPack from an installed tree:
#   sudsworth        the game (component game)
#   sudsworth-tools  preview, imagefilter and the development services (component dev)
# Dependencies on shared libraries are computed by dpkg-shlibdeps; the fonts the game draws its
# texts with are named here, since no library links them.

set(CPACK_PACKAGE_NAME sudsworth)
set(CPACK_PACKAGE_VENDOR "Sudsworth developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SUDSWORTH_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${SUDSWORTH_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL game dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/DebianGames.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SUDSWORTH_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SECTION games)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME sudsworth)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-comfortaa, fonts-noto-core")
# The cross-promotion texts in Chinese, Japanese and Korean; the file chooser of "save picture";
# opening the privacy page in a browser.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-noto-cjk, zenity | kdialog, xdg-utils")
set(CPACK_DEBIAN_GAME_DESCRIPTION "car-care game for children
A car wash for small hands: a child picks one of ten cars, clears the junk
off it, scrubs it with a foamy sponge, rinses and dries it, and looks at the
finished car. Made for children from three to eight: big buttons, no reading
needed, no hurry. It plays offline, with the mouse or on a touch screen.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME sudsworth-tools)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "sudsworth (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "developer tools of the Sudsworth game
The tools the game's developers look at its art with: preview draws any
picture or frame of the game's art to a PNG file, and imagefilter applies the
game's picture effects to a picture. They are installed in
/usr/libexec/sudsworth.")

include(CPack)
