# Where things go when installed (GNU / XDG layout), and the relative paths between those folders
# that the programs use to find their data wherever the installed tree is moved.
include(GNUInstallDirs)

set(SUDSWORTH_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/sudsworth)   # art, sounds, settings, icon
set(SUDSWORTH_INSTALL_TOOLDIR ${CMAKE_INSTALL_LIBEXECDIR}/sudsworth) # development tools and services

file(RELATIVE_PATH SUDSWORTH_DATA_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/sudsworth)
file(RELATIVE_PATH SUDSWORTH_DATA_FROM_TOOLDIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/sudsworth
     ${CMAKE_INSTALL_FULL_DATADIR}/sudsworth)
file(RELATIVE_PATH SUDSWORTH_TOOLS_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/sudsworth)

# sudsworth_install_tool(<target>...)
# Installs development programs (tools, loopback services) in the `dev` component, where
# rt::install::ProgramFolder::findTool finds them from the game.
function(sudsworth_install_tool)
    install(TARGETS ${ARGN} RUNTIME DESTINATION ${SUDSWORTH_INSTALL_TOOLDIR} COMPONENT dev)
endfunction()
