# One static library per folder, each linking only the floors below it. quillet_floor() makes the
# library and checks, when the build is configured, that every file of the folder includes from
# its own folder and the floors it links (directly or through them) and from nowhere else: an
# include that runs from a lower floor to a higher one stops the build here.

# The folders a floor may include from: its own and those of every floor it links.
function(quillet_floor_folders target out)
  get_target_property(folders ${target} QUILLET_FOLDERS)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# quillet_floor(NAME [SOURCES file...] [LINKS floor...])
# Made in the folder's own CMakeLists.txt; a floor without sources is an interface library.
function(quillet_floor name)
  cmake_parse_arguments(FLOOR "" "" "SOURCES;LINKS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(FLOOR_SOURCES)
    add_library(${name} STATIC ${FLOOR_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${FLOOR_LINKS})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${FLOOR_LINKS})
  endif()

  set(allowed ${folder})
  foreach(link ${FLOOR_LINKS})
    quillet_floor_folders(${link} below)
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(TARGET ${name} PROPERTY QUILLET_FOLDERS ${allowed})

  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      get_filename_component(includedFolder ${included} DIRECTORY)
      if(NOT includedFolder IN_LIST allowed)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
        message(FATAL_ERROR "${shown} includes \"${included}\", which is not on ${name}'s floor or below "
                            "(${allowed})")
      endif()
    endforeach()
  endforeach()
endfunction()
