# Two install layouts from one build, as install components:
#  desktop   where programs live (GNUInstallDirs): programs in bin, what ships with them in
#            share/tessora, a menu entry and icons; the workspace goes to the user's data folder.
#  portable  one folder with the programs, LANGUAGE and Qt's translations beside them; the workspace
#            is that folder.
include(GNUInstallDirs)

set(TESSORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tessora)
set(TESSORA_LIBEXEC_DIR ${CMAKE_INSTALL_LIBDIR}/tessora)

# The installed data and update program folders as seen from the program's folder.
file(RELATIVE_PATH TESSORA_INSTALL_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSORA_DATA_DIR})
file(RELATIVE_PATH TESSORA_INSTALL_LIBEXEC_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSORA_LIBEXEC_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallPaths.h.in ${CMAKE_BINARY_DIR}/generated/InstallPaths.h @ONLY)

function(tessora_install_rules)
  if(NOT WIN32)
    install(TARGETS Tessora_DALI tessora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
    install(DIRECTORY DESTINATION ${TESSORA_DATA_DIR}/MASTER COMPONENT desktop)
    install(DIRECTORY DESTINATION ${TESSORA_DATA_DIR}/LANGUAGE COMPONENT desktop)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessora.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT desktop)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessora COMPONENT desktop)
  endif()

  install(TARGETS Tessora_DALI tessora-cli RUNTIME DESTINATION . COMPONENT portable)
  install(DIRECTORY DESTINATION MASTER COMPONENT portable)
  install(DIRECTORY DESTINATION LANGUAGE COMPONENT portable)
  if(WIN32)
    # Windows has the portable layout only, installed or unpacked: the programs with their runtime.
    tessora_install_windows_runtime()
  else()
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT portable)
  endif()
endfunction()

# Shipped language files and flags: installed into LANGUAGE of both layouts.
function(tessora_install_language_files)
  if(NOT WIN32)
    install(FILES ${ARGN} DESTINATION ${TESSORA_DATA_DIR}/LANGUAGE COMPONENT desktop)
  endif()
  install(FILES ${ARGN} DESTINATION LANGUAGE COMPONENT portable)
endfunction()

# The guide (its page and pictures): into guide of both layouts.
function(tessora_install_guide folder)
  if(NOT WIN32)
    install(DIRECTORY ${folder}/ DESTINATION ${TESSORA_DATA_DIR}/guide COMPONENT desktop)
  endif()
  install(DIRECTORY ${folder}/ DESTINATION guide COMPONENT portable)
endfunction()

# Qt's translations of its own texts: installed into translations of both layouts.
function(tessora_install_qt_translations)
  install(FILES ${ARGN} DESTINATION ${TESSORA_DATA_DIR}/translations COMPONENT desktop)
  install(FILES ${ARGN} DESTINATION translations COMPONENT portable)
endfunction()

set(CPACK_PACKAGE_NAME tessora)
set(CPACK_PACKAGE_VENDOR "Tessora")
set(CPACK_PACKAGE_CONTACT "Tessora developers <tessora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator for the GX30517 DALI / PROFINET gateway")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not seen by the dependency scan.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libzip4")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${TESSORA_HOME_HOST}")
set(CPACK_PACKAGE_FILE_NAME tessora-${PROJECT_VERSION}-portable-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake.in ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
if(NOT WIN32)
  set(CPACK_GENERATOR "DEB;TGZ")
endif()
