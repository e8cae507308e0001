# One static library per source folder; the sources are picked up by glob so
# adding a file needs no edit here.
#
# Headers are included as "folder/name.h". Each library's include directory
# holds its own folder alone (a link in the build tree), so a file compiles
# only against the folders its library links: the build itself refuses an
# include of a folder that is not linked. cmake/check_layers.cmake holds the
# table of which folder may use which.
#
#   kelvaro_folder_library(name [PUBLIC libraries...] [PRIVATE libraries...])
#
# PUBLIC are the libraries the folder's own headers need, PRIVATE the ones
# only its sources use. Libraries named before either word are PUBLIC.
function(kelvaro_folder_include_directory target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(kelvaro_folder_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS} ${arg_PUBLIC}
                                  PRIVATE ${arg_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_UNPARSED_ARGUMENTS} ${arg_PUBLIC}
                                            ${arg_PRIVATE})
  endif()
  kelvaro_folder_include_directory(${name})
endfunction()
