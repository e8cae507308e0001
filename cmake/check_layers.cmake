# The layers of src/, checked from the sources: every folder includes only
# the folders its row allows, and the third-party libraries that belong to
# one folder are included there alone.
#
#   cmake -DSOURCE_DIR=<folder holding the source folders> -P check_layers.cmake
#
# Prints one line per offending include, "folder/file:line: reason", and
# fails when there is any. `make test` runs it over src/.
cmake_minimum_required(VERSION 3.25)

# What each folder may include besides itself. The arrows point one way:
# nothing includes a folder above it, and cli and prefs, siblings under the
# front ends, do not include each other. desktop is the window front end
# without the toolkit, under prefs (whose model asks through its dialogs)
# and gui. A folder that does not exist yet may already have its row.
set(kelvaro_layers
  "platform:"
  "text:platform"
  "settings:text,platform"
  "engine:settings,text,platform"
  "desktop:settings,engine,text,platform"
  "cli:settings,engine,text,platform"
  "prefs:desktop,settings,engine,text,platform"
  "gui:desktop,prefs,engine,settings,text,platform"
  "app:cli,gui,engine,platform"
)
# Libraries one folder owns, as include patterns: only the engine decodes and
# writes pictures, and only its sources (no header of it) name FreeImage or
# DevIL; only the window front end's widget folder includes Qt (not even
# desktop, its toolkit-free part), so a console run loads no Qt library and
# the window's rules are tested without one.
set(kelvaro_owned_includes
  "<FreeImage\\.h>|<IL/[^>]*>:engine:sources"
  "<Qt[A-Za-z]*/[^>]*>|<Q[A-Z][A-Za-z]*>|<Qt[A-Z][A-Za-z]*>:gui:all"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<folder> -P check_layers.cmake")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

set(known_folders "")
foreach(row IN LISTS kelvaro_layers)
  string(REPLACE ":" ";" parts "${row}")
  list(GET parts 0 folder)
  list(APPEND known_folders ${folder})
  list(LENGTH parts count)
  set(allowed_${folder} "")
  if(count GREATER 1)
    list(GET parts 1 uses)
    string(REPLACE "," ";" allowed_${folder} "${uses}")
  endif()
endforeach()

set(violations "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
list(SORT folders)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  if(NOT folder IN_LIST known_folders)
    list(APPEND violations "${folder}/: a folder without a row in the layer table")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.cpp)
  list(SORT files)
  foreach(file IN LISTS files)
    # One list element per line: the characters that would split or join
    # list elements otherwise (";", "\\", brackets) never matter to an include.
    file(READ ${SOURCE_DIR}/${file} content)
    string(REGEX REPLACE "[][;\\]" "_" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"])")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(target MATCHES "^\"([A-Za-z_]+)/")
        set(used "${CMAKE_MATCH_1}")
        if(used IN_LIST known_folders AND NOT used STREQUAL folder AND
           NOT used IN_LIST allowed_${folder})
          list(APPEND violations "${file}:${number}: ${folder} may not include ${used} (${target})")
        endif()
      endif()
      foreach(owned IN LISTS kelvaro_owned_includes)
        string(REPLACE ":" ";" parts "${owned}")
        list(GET parts 0 pattern)
        list(GET parts 1 owner)
        list(GET parts 2 where)
        if(NOT target MATCHES "^(${pattern})$")
          continue()
        endif()
        if(NOT folder STREQUAL owner)
          list(APPEND violations "${file}:${number}: only ${owner} may include ${target}")
        elseif(where STREQUAL "sources" AND file MATCHES "\\.h$")
          list(APPEND violations "${file}:${number}: ${target} in a header of ${owner}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

foreach(violation IN LISTS violations)
  message("${violation}")
endforeach()
list(LENGTH violations count)
if(count GREATER 0)
  message(FATAL_ERROR "${count} include(s) break the layers")
endif()
