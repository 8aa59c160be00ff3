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
  set_property(GLOBAL APPEND PROPERTY GW_LIBRARY_TARGETS gw_${name})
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

# gw_test_executable(target): what every GoogleTest executable shares.
function(gw_test_executable target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${GW_UNITY} UNITY_BUILD_BATCH_SIZE 16)
  set_property(GLOBAL APPEND PROPERTY GW_TEST_TARGETS ${target})
  # Test sources are unoptimised in the sanitizer trees: their unity batches of
  # test-framework macros cost minutes each to optimise and gain nothing from
  # it, while the libraries they exercise keep their -O1.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0>)
  # A position-dependent test executable starts in about two thirds of the
  # time under AddressSanitizer: a position-independent one has the loader
  # relocate some 900,000 pointers (the sanitizers' records of every global
  # and every check) and copy each page they sit on. Tests need no address
  # randomisation; the program keeps it. ThreadSanitizer keeps the default.
  if(GW_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# gw_test(name SOURCES ... LIBS ...): one GoogleTest executable, registered
# with CTest in shards (gw_test_shards) once its folder has added every source.
function(gw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXTRA" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  gw_test_executable(${name})
  gw_link_whole(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARG_EXTRA})
  set_target_properties(${name} PROPERTIES GW_TEST_ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  # A deferred call reads its arguments when it runs: the name goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL gw_test_shards [[${name}]])")
endfunction()

# Test processes. Starting a test executable costs more than most of its cases
# (sanitizer start-up, the libraries loaded, every class record registered), so
# an executable runs in a few processes, each one shard of its cases by gtest's
# own sharding: case i (in the executable's order) runs in shard i mod n, so
# the cases of a heavy suite spread over the shards. CTest names a shard
# `<executable>/<i>`; its output ends with gtest's list of the failed cases,
# and a case that crashes or hangs is the last "[ RUN      ]" line before it.
#
# The number of shards follows the number of cases the sources open (TEST,
# TEST_F, TEST_P, TYPED_TEST lines): one shard per GW_TEST_CASES_PER_SHARD, or
# per the target's own GW_TEST_CASES_PER_SHARD where its cases are heavier.
#
# Target properties read here:
#   GW_TEST_ENVIRONMENT  variables of every process of the executable
#   GW_TEST_LABELS       CTest labels
#   GW_TEST_ALONE        cases (Suite.Case, or Suite.* for a whole suite) that
#                        need a process of their own; each runs as a CTest test
#                        of that name and the shards leave it out. Give the
#                        reason beside the list.
#   GW_TEST_COST         CTest's COST of each shard: without timings of an
#                        earlier run CTest starts the tests of the highest
#                        cost first, the rest in the order they were added.
#   GW_TEST_TIMEOUT      CTest's TIMEOUT of each shard (else the run's own).
#   GW_TEST_WHOLE_SUITES each shard runs whole suites (by gtest filters, the
#                        suites dealt out by their number of cases, the most
#                        first, each to the shard with the fewest), for
#                        executables whose suites share a program they boot
#                        once per suite; the last shard runs every suite the
#                        others do not, so that none is left out.
set(GW_TEST_CASES_PER_SHARD 60 CACHE STRING "Test cases per test process (gw_test_shards)")
function(gw_test_shards target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  set(cases 0)
  set(paths "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir})
    file(STRINGS ${source} opened REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH opened n)
    math(EXPR cases "${cases} + ${n}")
    list(APPEND paths ${source})
  endforeach()

  get_target_property(perShard ${target} GW_TEST_CASES_PER_SHARD)
  if(NOT perShard)
    set(perShard ${GW_TEST_CASES_PER_SHARD})
  endif()
  math(EXPR shards "(${cases} + ${perShard} - 1) / ${perShard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  get_target_property(environment ${target} GW_TEST_ENVIRONMENT)
  get_target_property(labels ${target} GW_TEST_LABELS)
  get_target_property(alone ${target} GW_TEST_ALONE)
  get_target_property(cost ${target} GW_TEST_COST)
  foreach(property environment labels alone cost)
    if(NOT ${property})
      set(${property} "")
    endif()
  endforeach()

  # Each case kept alone: its own process, and out of the shards. A name that
  # no source opens any more fails the configure step rather than run nothing.
  set(exclude "")
  set(text "")
  if(alone)
    foreach(path IN LISTS paths)
      file(READ ${path} content)
      string(APPEND text "${content}")
    endforeach()
  endif()
  foreach(case IN LISTS alone)
    if(NOT case MATCHES "^([A-Za-z0-9_]+)\\.([A-Za-z0-9_*]+)$")
      message(FATAL_ERROR "${target}: GW_TEST_ALONE entry '${case}' is not Suite.Case or Suite.*")
    endif()
    set(suite ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(name STREQUAL "*")
      set(pattern "\\([ \t\n]*${suite}[ \t\n]*,")
    else()
      set(pattern "\\([ \t\n]*${suite}[ \t\n]*,[ \t\n]*${name}[ \t\n]*\\)")
    endif()
    if(NOT text MATCHES "${pattern}")
      message(FATAL_ERROR "${target}: GW_TEST_ALONE names ${case}, which no source of the target opens")
    endif()
    string(REGEX REPLACE "\\.\\*$" "" testName ${case})
    add_test(NAME ${testName} COMMAND ${target} --gtest_filter=${case})
    set_tests_properties(${testName} PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}"
                         FAIL_REGULAR_EXPRESSION "Running 0 tests")
    list(APPEND exclude ${case})
  endforeach()
  set(filter "")
  if(exclude)
    list(JOIN exclude ":" excluded)
    set(filter "--gtest_filter=-${excluded}")
  endif()

  get_target_property(wholeSuites ${target} GW_TEST_WHOLE_SUITES)
  get_target_property(timeout ${target} GW_TEST_TIMEOUT)
  set(suiteFilters "")
  if(wholeSuites AND shards GREATER 1)
    # Each suite's cases, then the suites dealt out, the largest first.
    set(suites "")
    foreach(path IN LISTS paths)
      file(STRINGS ${path} opened REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\([ \t]*[A-Za-z0-9_]+")
      foreach(line IN LISTS opened)
        string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
        if(NOT suite IN_LIST suites)
          list(APPEND suites ${suite})
          set(count_${suite} 0)
        endif()
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endforeach()
    endforeach()
    set(order "")
    foreach(suite IN LISTS suites)
      math(EXPR key "100000 - ${count_${suite}}")
      list(APPEND order "${key}|${suite}")
    endforeach()
    list(SORT order COMPARE NATURAL)
    math(EXPR dealt "${shards} - 2")
    foreach(index RANGE ${dealt})
      set(load_${index} 0)
      set(list_${index} "")
    endforeach()
    set(load_last 0)
    foreach(entry IN LISTS order)
      string(REGEX REPLACE "^[0-9]+\\|" "" suite "${entry}")
      set(best 0)
      foreach(index RANGE ${dealt})
        if(load_${index} LESS load_${best})
          set(best ${index})
        endif()
      endforeach()
      # The last shard takes a share too, when it has the fewest cases.
      if(load_last LESS load_${best})
        math(EXPR load_last "${load_last} + ${count_${suite}}")
      else()
        list(APPEND list_${best} ${suite})
        math(EXPR load_${best} "${load_${best}} + ${count_${suite}}")
      endif()
    endforeach()
    set(others "")
    foreach(index RANGE ${dealt})
      set(patterns "")
      foreach(suite IN LISTS list_${index})
        list(APPEND patterns "${suite}.*" "*/${suite}.*" "${suite}/*")
      endforeach()
      list(APPEND others ${patterns})
      list(JOIN patterns ":" joined)
      set(suiteFilter_${index} "${joined}")
      if(exclude)
        list(JOIN exclude ":" excluded)
        set(suiteFilter_${index} "${joined}-${excluded}")
      endif()
    endforeach()
    list(APPEND others ${exclude})
    list(JOIN others ":" joined)
    math(EXPR lastIndex "${shards} - 1")
    set(suiteFilter_${lastIndex} "-${joined}")
    set(suiteFilters ON)
  endif()

  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    if(suiteFilters)
      # A suite's cases, in one process; a filter naming no case fails
      # rather than run nothing.
      add_test(NAME ${target}/${index} COMMAND ${target} "--gtest_filter=${suiteFilter_${index}}")
      set_tests_properties(${target}/${index} PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}"
                           FAIL_REGULAR_EXPRESSION "Running 0 tests")
    else()
      add_test(NAME ${target}/${index} COMMAND ${target} ${filter})
      set_tests_properties(${target}/${index} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
        LABELS "${labels}")
    endif()
    if(cost)
      set_tests_properties(${target}/${index} PROPERTIES COST ${cost})
    endif()
    if(timeout)
      set_tests_properties(${target}/${index} PROPERTIES TIMEOUT ${timeout})
    endif()
  endforeach()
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
