# Helpers shared by every folder's CMakeLists.txt.

function(torva_add_folder folder)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${folder})
  endif()
endfunction()

# Sources below the calling folder, leaving out the named subfolders (they are libraries of their own).
function(torva_collect_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(dir ${ARG_EXCLUDE})
    list(FILTER found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# torva_library(<name> [EXCLUDE <subfolders>...] [DEPS <targets/libs>...])
# One static library from every source below the calling folder.
function(torva_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  torva_collect_sources(sources EXCLUDE ${ARG_EXCLUDE})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# torva_test(<name> [EXCLUDE <subfolders>...] [DEPS <targets>...])
# One GoogleTest binary from every .cpp below the calling folder, registered with CTest.
function(torva_test name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  torva_collect_sources(sources EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TORVA_BACKEND=headless;TORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# torva_bench(<name> [DEPS <targets>...])
# One Google Benchmark program from every .cpp below the calling folder; run by hand, never by CTest.
function(torva_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  torva_collect_sources(sources)
  if(NOT sources)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
endfunction()
