# Dependencies run downwards: the data areas of the editor include nothing
# from the display or the application, so they can be used and tested
# without a screen.  Interface code in those folders (the file browser, the
# save commands) is named below; anything else that includes a display/ or
# app/ header fails this check.
#
#   cmake -DSOURCE_DIR=<checkout> -P layering.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(low_areas mapdata geometry bsp platform textures wad)
set(interface_files
  src/wad/filelist.cpp   # the file browser and the map selection grid
  src/wad/savecmd.cpp    # the save commands with their notices and windows
)

# The editing primitives that every tool calls work on the map alone; the
# edit modes beside them in src/edit/ draw.
set(data_edit_files
  src/edit/lineops.cpp
  src/edit/lineops.h
  src/edit/lines.cpp
  src/edit/lines.h
  src/edit/vertexes.cpp
  src/edit/vertexes.h
  src/sectors/sectors.cpp
  src/sectors/sectors.h
  src/sectors/trace.cpp
  src/sectors/trace.h
  src/check/advanced.cpp   # line fixing and sector generation
  src/check/advanced.h
)

set(checked 0)
set(faults "")
foreach(area ${low_areas} edit)
  if(area STREQUAL "edit")
    set(files ${data_edit_files})
  else()
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/src/${area}/*.cpp ${SOURCE_DIR}/src/${area}/*.h)
  endif()
  foreach(f ${files})
    if(f IN_LIST interface_files)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      if(line MATCHES "[\"<](app|display)/")
        string(APPEND faults "\n  ${f}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${SOURCE_DIR}/src")
endif()
if(faults)
  message(FATAL_ERROR "data areas include display/ or app/ headers:${faults}")
endif()
message(STATUS "${checked} files of the data areas include nothing from display/ or app/")
