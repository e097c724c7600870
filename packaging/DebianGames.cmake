# CPack runs this between installing the packages' files and packing them: Debian keeps the
# programs of games in /usr/games, so the game moves there from /usr/bin. It finds its data
# just the same (../share/sudsworth, see docs/install.md).
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/game${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${usr}/bin/sudsworth)
    message(FATAL_ERROR "no game at ${usr}/bin/sudsworth to move to games/")
endif()
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/sudsworth ${usr}/games/sudsworth)
file(REMOVE_RECURSE ${usr}/bin)
