# Shared build helpers. Every folder uses these so that flags and test
# registration stay in one place.

set(WT_WARNINGS -Wall -Wextra)

if(WT_BUILD_FUZZ)
  # Coverage feedback from every library, not just the fuzz entry points.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds the sub-folders of the current folder that hold a CMakeLists.txt, in
# name order, so a new folder needs no edit of its parent.
function(wt_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# wt_library(name [SHARED] DEPS deps... [SOURCES files...])
# Without SOURCES, every .cpp of the current folder is compiled.
function(wt_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${WT_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(DEFINED WT_CURRENT_LAYER)
    set_property(TARGET ${name} PROPERTY WT_LAYER ${WT_CURRENT_LAYER})
    set_property(GLOBAL APPEND PROPERTY WT_LAYERED_LIBRARIES ${name})
  endif()
endfunction()

# Fails the configuration when a library links one of a later layer (see
# WT_LAYERS in the top CMakeLists.txt): the arrows of the folder graph point
# down only.
function(wt_check_layers)
  get_property(libraries GLOBAL PROPERTY WT_LAYERED_LIBRARIES)
  foreach(lib ${libraries})
    get_target_property(layer ${lib} WT_LAYER)
    list(FIND WT_LAYERS ${layer} own)
    get_target_property(links ${lib} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(dep ${links})
      if(NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(dep_layer ${dep} WT_LAYER)
      if(NOT dep_layer)
        continue()
      endif()
      list(FIND WT_LAYERS ${dep_layer} theirs)
      if(theirs GREATER own)
        message(FATAL_ERROR "${lib} (${layer}/) links ${dep} of the higher layer ${dep_layer}/")
      endif()
    endforeach()
  endforeach()
endfunction()

# wt_test(name DEPS deps... [SOURCES files...])
# Without SOURCES, every .cpp of the current folder is compiled into one test
# program. Tests are listed when ctest runs, not at build time.
# With SERIAL the program's tests run alone (tests that start the game or
# read the screen, and would be disturbed by a loaded machine or other windows).
function(wt_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${WT_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Programs that may open windows on the shared X server run one at a time,
  # so one test's window never covers another's picture.
  set(lock "")
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^wt_(app|platform_window|platform_display)$")
      set(lock RESOURCE_LOCK xserver)
    endif()
  endforeach()
  if(ARG_SERIAL)
    set(lock RUN_SERIAL TRUE)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "WT_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp" ${lock})
endfunction()

# wt_bench(name DEPS deps... [SOURCES files...])
function(wt_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${WT_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# wt_fuzz(name SOURCE file DEPS deps...)
# A libFuzzer target; CI runs it briefly over fuzz/corpus/<name>/.
function(wt_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_compile_options(${name} PRIVATE ${WT_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY WT_FUZZ_TARGETS ${name})
endfunction()
