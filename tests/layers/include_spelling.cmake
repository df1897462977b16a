# cmake -DSOURCE_DIR=<source folder> -P include_spelling.cmake
#
# Every quoted include in src/ names its header from src/ ("core/types.h").
# The compiler looks for a quoted include beside the including file before it
# looks in any include root, so "../vcl/forms.h", or "win32/window.h" from
# src/platform/, would reach a header past the layers.
cmake_minimum_required(VERSION 3.20)

file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(layer_folders)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${entry})
    list(APPEND layer_folders ${entry})
  endif()
endforeach()

file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(offences)
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]*" folder "${header}")
    if(NOT folder IN_LIST layer_folders OR header MATCHES "(^|/)\\.\\.?/")
      file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
      list(APPEND offences "${name}: #include \"${header}\"")
    endif()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " report)
  message(FATAL_ERROR "includes not named from src/:\n  ${report}")
endif()
