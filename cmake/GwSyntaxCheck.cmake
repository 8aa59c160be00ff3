# A syntax-only pass over every header on its own. Unity builds hide a header
# that leans on what an earlier file of its batch included; this pass finds it
# without compiling anything twice.
#
# gw_syntax_check(target [HEADERS_ONLY]): every .h beside the target's sources
# (compiled as the only include of an empty file) and, unless HEADERS_ONLY,
# every source of the target, with the target's include folders and
# definitions. The test build checks headers only: the sources cost as much as
# the rest of the build together, and a clash between two sources of one batch
# still fails the unity build itself. The stamps hang on `syntax_check`, which
# the test build makes by default.

if(NOT TARGET syntax_check)
  add_custom_target(syntax_check ALL)
  set(GW_SYNTAX_EMPTY ${CMAKE_BINARY_DIR}/syntax/empty.cpp)
  file(WRITE ${GW_SYNTAX_EMPTY} "")
endif()

function(gw_syntax_check target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "HEADERS_ONLY" "" "")
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  set(headers "")
  set(folders "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir})
    cmake_path(GET source PARENT_PATH folder)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(GLOB found ${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()

  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Wno-unused-parameter -Werror
      "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>" "$<$<BOOL:${defines}>:-D$<JOIN:${defines},$<SEMICOLON>-D>>")
  set(stamps "")
  set(checked ${headers})
  if(NOT arg_HEADERS_ONLY)
    list(APPEND checked ${sources})
  endif()
  foreach(file IN LISTS checked)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${sourceDir})
    if(NOT file MATCHES "\\.(h|cpp)$")
      continue()
    endif()
    cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    set(stamp ${CMAKE_BINARY_DIR}/syntax/${relative}.stamp)
    get_property(seen GLOBAL PROPERTY GW_SYNTAX_STAMPS)
    if(stamp IN_LIST seen)
      continue()
    endif()
    if(file MATCHES "\\.h$")
      set(input -include ${file} ${GW_SYNTAX_EMPTY})
    else()
      set(input ${file})
    endif()
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_CXX_COMPILER} ${flags} -MMD -MF ${stamp}.d -MT ${stamp} ${input}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${file}
      DEPFILE ${stamp}.d
      COMMAND_EXPAND_LISTS
      COMMENT "syntax ${relative}"
      VERBATIM)
    list(APPEND stamps ${stamp})
    set_property(GLOBAL APPEND PROPERTY GW_SYNTAX_STAMPS ${stamp})
  endforeach()
  add_custom_target(syntax_${target} DEPENDS ${stamps})
  add_dependencies(syntax_check syntax_${target})
endfunction()
