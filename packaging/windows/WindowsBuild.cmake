# The Windows program. Every executable lands in bin/ beside the Qt and MinGW runtime it needs, so the
# programs and the suites start from the build tree as they do from an installation.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Cross-built on Linux: build-time tools and the suites run under Wine, in a prefix of this build.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TESSORA_WINE wine REQUIRED)
  find_program(TESSORA_WINESERVER wineserver REQUIRED)
  set(TESSORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(TESSORA_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "TrueType fonts for the offscreen platform under Wine")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

# A Linux build of this project beside this one: its icons (below), and the suite that runs the Windows
# search under Wine in the Linux suites' test network namespaces, with their device stand-in.
set(TESSORA_HOST_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "A Linux build of this project")

# The program icon is drawn by the host build (its drawing needs Qt Svg, which this Qt does not have);
# its PNGs become the .ico of the executables' resources and of the installer.
set(TESSORA_HOST_ICONS "${PROJECT_SOURCE_DIR}/build/icons" CACHE PATH
    "The icons folder of a Linux build of this project (hicolor/NxN/apps/tessora.png)")
set(TESSORA_ICON_SIZES 16 24 32 48 64 128 256)
set(TESSORA_ICON_PNGS "")
foreach(size ${TESSORA_ICON_SIZES})
  set(png ${TESSORA_HOST_ICONS}/hicolor/${size}x${size}/apps/tessora.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "${png} is missing: build the Linux program first (scripts/build.sh) "
                        "or point TESSORA_HOST_ICONS at its icons folder")
  endif()
  list(APPEND TESSORA_ICON_PNGS ${png})
endforeach()
find_program(TESSORA_ICOTOOL icotool REQUIRED)
set(TESSORA_ICO ${CMAKE_BINARY_DIR}/icons/tessora.ico)
# The largest picture is stored as PNG, as Windows expects of 256 x 256 icons.
list(POP_BACK TESSORA_ICON_PNGS largest_png)
add_custom_command(OUTPUT ${TESSORA_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND ${TESSORA_ICOTOOL} -c -o ${TESSORA_ICO} ${TESSORA_ICON_PNGS} --raw=${largest_png}
  DEPENDS ${TESSORA_ICON_PNGS} ${largest_png}
  COMMENT "Packing the program icon")
add_custom_target(tessora_ico ALL DEPENDS ${TESSORA_ICO})

# Icon and version information of one program, from the resource script template.
function(tessora_windows_resources target description)
  set(TESSORA_RC_NAME ${target})
  set(TESSORA_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
                              "${TESSORA_ICO};${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest")
  add_dependencies(${target} tessora_ico)
endfunction()

# What the programs load at run time: Qt's libraries and the plugins the windows use (the Windows
# platform, the native style, TLS through Schannel for the version check), and the MinGW runtime.
set(TESSORA_QT_RUNTIME Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Xml Qt6::Network)
set(TESSORA_QT_PLUGINS platforms=Qt6::QWindowsIntegrationPlugin styles=Qt6::QWindowsVistaStylePlugin
                       tls=Qt6::QSchannelBackendPlugin)
# Only the suites need these: Qt Test and the headless platform.
set(TESSORA_QT_TEST_RUNTIME Qt6::Test)
set(TESSORA_QT_TEST_PLUGINS platforms=Qt6::QOffscreenIntegrationPlugin)

set(TESSORA_MINGW_RUNTIME "")
set(mingw_dlls "")
if(MINGW)
  set(mingw_dlls libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
endif()
foreach(dll ${mingw_dlls})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "the MinGW runtime ${dll} is not found by ${CMAKE_CXX_COMPILER}")
  endif()
  get_filename_component(path "${path}" REALPATH)
  list(APPEND TESSORA_MINGW_RUNTIME ${path})
endforeach()

# Copies the runtime into bin/ of the build tree, so that the programs and the suites start there.
set(copies "")
foreach(target ${TESSORA_QT_RUNTIME} ${TESSORA_QT_TEST_RUNTIME})
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/bin)
endforeach()
foreach(dll ${TESSORA_MINGW_RUNTIME})
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${CMAKE_BINARY_DIR}/bin)
endforeach()
foreach(entry ${TESSORA_QT_PLUGINS} ${TESSORA_QT_TEST_PLUGINS})
  string(REPLACE "=" ";" parts ${entry})
  list(GET parts 0 folder)
  list(GET parts 1 target)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/${folder}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/bin/${folder})
endforeach()
add_custom_target(windows_runtime ALL ${copies} COMMENT "Placing the Qt and MinGW runtime beside the programs")

# The same runtime, without what only the suites use, in the portable layout (the installer and the zip).
# Stripped when the programs are (the packages): the MinGW runtime carries its debugging symbols.
function(tessora_install_windows_runtime)
  set(installed "")
  foreach(target ${TESSORA_QT_RUNTIME})
    install(FILES $<TARGET_FILE:${target}> DESTINATION . COMPONENT portable)
    list(APPEND installed $<TARGET_FILE_NAME:${target}>)
  endforeach()
  install(FILES ${TESSORA_MINGW_RUNTIME} DESTINATION . COMPONENT portable)
  foreach(dll ${TESSORA_MINGW_RUNTIME})
    get_filename_component(name ${dll} NAME)
    list(APPEND installed ${name})
  endforeach()
  foreach(entry ${TESSORA_QT_PLUGINS})
    string(REPLACE "=" ";" parts ${entry})
    list(GET parts 0 folder)
    list(GET parts 1 target)
    install(FILES $<TARGET_FILE:${target}> DESTINATION ${folder} COMPONENT portable)
    list(APPEND installed ${folder}/$<TARGET_FILE_NAME:${target}>)
  endforeach()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(file ${installed})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
          message(FATAL_ERROR \"cannot strip \${file}\")
        endif()
      endforeach()
    endif()" COMPONENT portable)
endfunction()

# The installer (NSIS) and the portable zip, both of the portable layout.
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_FILE_NAME tessora-${PROJECT_VERSION}-portable-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tessora")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Tessora")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer for a 64-bit program: it needs no 32-bit support from the system (nor from Wine).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME "Tessora ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Tessora ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${TESSORA_ICO})
set(CPACK_NSIS_MUI_UNIICON ${TESSORA_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME "Tessora_DALI.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "https://${TESSORA_HOME_HOST}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The programs stand at the top of the installation folder, not in bin.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
# The Start menu entry.
set(CPACK_PACKAGE_EXECUTABLES "Tessora_DALI;Tessora")
# No license page: the product ships no license text of its own for the installer to show (CPack's
# stand-in says "No license provided").
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# The product's pictures, drawn by the host build beside its icons.
foreach(picture welcome header)
  if(NOT EXISTS ${TESSORA_HOST_ICONS}/installer/${picture}.bmp)
    message(FATAL_ERROR "${TESSORA_HOST_ICONS}/installer/${picture}.bmp is missing: build the Linux program first")
  endif()
endforeach()
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${TESSORA_HOST_ICONS}/installer/welcome.bmp)
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${TESSORA_HOST_ICONS}/installer/welcome.bmp)
set(CPACK_NSIS_MUI_HEADERIMAGE ${TESSORA_HOST_ICONS}/installer/header.bmp)
# The template: CMake's own, in the program's languages only (English, German, Italian).
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
