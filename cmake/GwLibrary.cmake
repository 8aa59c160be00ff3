# Helpers shared by every library, test and benchmark folder.
#
# Libraries are CMake OBJECT libraries: class records register from static
# initialisers, and a static archive would drop every object file that nothing
# references, taking its records with it. An executable links the objects of
# every project library it needs, each exactly once (gw_link_whole).

# gw_library(name SOURCES ... DEPENDS ...): DEPENDS names project libraries
# (without the gw_ prefix) and outside targets alike.
function(gw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(gw_${name} OBJECT ${ARG_SOURCES})
  target_include_directories(gw_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(gw_${name} PROPERTIES UNITY_BUILD ${GW_UNITY} UNITY_BUILD_BATCH_SIZE 16)
  set(projectDeps "")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET gw_${dep})
      target_link_libraries(gw_${name} PUBLIC gw_${dep})
      list(APPEND projectDeps ${dep})
    else()
      target_link_libraries(gw_${name} PUBLIC ${dep})
    endif()
  endforeach()
  set_target_properties(gw_${name} PROPERTIES GW_PROJECT_DEPS "${projectDeps}")
  if(ARG_PRIVATE_DEPENDS)
    target_link_libraries(gw_${name} PRIVATE ${ARG_PRIVATE_DEPENDS})
  endif()
endfunction()

# gw_link_whole(target lib...): links the objects of the named project libraries
# and of everything they depend on into an executable.
function(gw_link_whole target)
  set(pending ${ARGN})
  set(closure "")
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${lib})
    get_target_property(deps gw_${lib} GW_PROJECT_DEPS)
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  foreach(lib IN LISTS closure)
    target_link_libraries(${target} PRIVATE gw_${lib})
  endforeach()
endfunction()

# gw_test(name SOURCES ... LIBS ...): one GoogleTest executable, its cases
# listed for CTest at test time so that `ctest -j` runs them in parallel.
function(gw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXTRA" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${GW_UNITY} UNITY_BUILD_BATCH_SIZE 16)
  set_property(GLOBAL APPEND PROPERTY GW_TEST_TARGETS ${name})
  # Test sources are unoptimised in the sanitizer trees: their unity batches of
  # test-framework macros cost minutes each to optimise and gain nothing from
  # it, while the libraries they exercise keep their -O1.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0>)
  gw_link_whole(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARG_EXTRA})
  # One variable per property: a list given to ENVIRONMENT here keeps only its
  # first entry once the discovered tests' properties are written out.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
                                  ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()

# gw_bench(name SOURCES ... LIBS ...)
function(gw_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXTRA" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  gw_link_whole(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE gw_benchutil benchmark::benchmark ${ARG_EXTRA})
endfunction()

# gw_sources(var folder): every .cpp below a folder. New files join their
# library without edits here; CONFIGURE_DEPENDS re-globs on each build.
function(gw_sources var folder)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  set(${var} ${found} PARENT_SCOPE)
endfunction()
