# The folders of the sources are layers, and an include goes only down: a file includes its own folder's
# files and those of the layers below its own, never one above.
#   cmake -DSOURCE_DIR=<a src folder> -P check_layers.cmake
# The layers, lowest first. The core's own rooms are in order; the subsystems above them (every other
# folder of src/core) build on all of them and on one another; the windows and the command-line
# companion build on the core, the configurator on the windows.
set(layers
  core/common   # what every layer needs: the result type, the product settings
  core/files    # reading and writing files, folder names, walking folders
  core/text     # text rules, string table, language files, Qt's translations
  core/xml      # the XML tree and its bounds, writing XML files
  core/fields   # field helpers, table rows and their operations
  core          # the subsystems
  ui|cli        # on the same level, neither includes the other
  app)

if(NOT IS_DIRECTORY "${SOURCE_DIR}/core")
  message(FATAL_ERROR "SOURCE_DIR (${SOURCE_DIR}) holds no core folder")
endif()

# The layer of a path below src ("core/text/StringTable.h", an include such as "ui/common/Prompts.h"):
# its rank and its name, or nothing for a path outside the layers (Qt, the system, a generated header).
function(layer_of path out_rank out_name)
  set(${out_rank} "" PARENT_SCOPE)
  set(${out_name} "" PARENT_SCOPE)
  set(rank 0)
  foreach(layer ${layers})
    string(REPLACE "|" ";" names "${layer}")
    foreach(name ${names})
      if(name STREQUAL "core")
        set(match "^core/[^/]+/")
      else()
        set(match "^${name}/")
      endif()
      if(path MATCHES "${match}")
        if(name STREQUAL "core")
          string(REGEX MATCH "^core/[^/]+" name "${path}")
        endif()
        set(${out_rank} ${rank} PARENT_SCOPE)
        set(${out_name} ${name} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h.in")
list(SORT sources)
set(refused 0)
foreach(source ${sources})
  layer_of("${source}" rank name)
  if(rank STREQUAL "")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
    layer_of("${included}" to_rank to_name)
    if(to_rank STREQUAL "" OR to_name STREQUAL name)
      continue()
    endif()
    # A layer below, or a subsystem of the core beside another: allowed.
    if(to_rank LESS rank OR (to_rank EQUAL rank AND name MATCHES "^core/" AND to_name MATCHES "^core/"))
      continue()
    endif()
    message("${source} includes ${included}: ${to_name} is not below ${name}")
    math(EXPR refused "${refused} + 1")
  endforeach()
endforeach()
if(refused GREATER 0)
  message(FATAL_ERROR "${refused} includes go against the layers (the order is at the top of ${CMAKE_CURRENT_LIST_FILE})")
endif()
list(LENGTH sources count)
message(STATUS "layers: the includes of ${count} files go only down")
