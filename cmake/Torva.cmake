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

# torva_test(<name> [SHARDS <n>] [EXCLUDE <subfolders>...] [DEPS <targets>...])
# One GoogleTest binary from every .cpp below the calling folder, registered with CTest.
# Every case is a test of its own, labelled by its layer: `ctest -R KQSocket`, `ctest -L host`.
# A program whose cases may share a process (SHARDS, 4 unless told) is also registered as that
# many shards labelled `shard`, its single cases then labelled `<layer>-solo`: `ctest -LE solo` runs
# every case once, most of them in a few processes, since starting a sanitized process costs more
# than most cases. SHARDS 0 keeps a program's cases one per process only.
# With TORVA_TEST_LINK off test programs are compiled and not linked or run.
function(torva_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "EXCLUDE;DEPS" ${ARGN})
  torva_collect_sources(sources EXCLUDE ${ARG_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  set(paths_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/tests/support/main/TestPaths.cpp.in ${paths_source} @ONLY)
  set(sources ${sources} ${PROJECT_SOURCE_DIR}/tests/support/main/TestMain.cpp ${paths_source})
  if(TORVA_TEST_LINK)
    add_executable(${name} ${sources})
  else()
    add_library(${name} OBJECT ${sources})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest Threads::Threads)
  # The test main sets the environment (headless backend, source folder, a home of its own), so a
  # test program behaves the same run by hand as under ctest. The build's folders come from
  # TestPaths.h, included in every source of the program.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/main)
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/main/TestPaths.h)
  if(NOT TORVA_TEST_LINK)
    return()
  endif()
  torva_test_layer(layer)
  if(NOT DEFINED ARG_SHARDS)
    set(ARG_SHARDS 4)
  endif()
  set(labels ${layer})
  if(ARG_SHARDS GREATER 0)
    # One label: the test framework's discovery cannot pass a list. `-L <layer>` still matches it.
    set(labels ${layer}-solo)
    torva_test_shards(${name} ${ARG_SHARDS} ${layer})
  endif()
  # Cases of a table are named by their index (or their generator's name), never by the bytes of
  # their value, which may hold addresses.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${labels})
endfunction()

# The program's cases split into <count> processes by the test framework's own sharding.
function(torva_test_shards name count layer)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.shard${index} COMMAND ${name})
    set_tests_properties(${name}.shard${index} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}"
      LABELS "${layer};shard")
  endforeach()
endfunction()

# The layer a test folder belongs to: the first folder below tests/ (host, rules, platform, ...).
function(torva_test_layer out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${relative}")
  set(${out} ${layer} PARENT_SCOPE)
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

# torva_resource_module(<target> <module file name> <script>)
# Compiles a resource script into a resource module file next to the executables (bin/), built
# by the custom target <target> as part of every build.
function(torva_resource_module name output script)
  get_filename_component(script_path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(module ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${output})
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${name}.d)
  add_custom_command(OUTPUT ${module}
    COMMAND torva_rc ${script_path} -o ${module} --depfile ${depfile}
    DEPENDS torva_rc ${script_path}
    DEPFILE ${depfile}
    COMMENT "Compiling resource module ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${module})
endfunction()

# torva_resources(<target> <script>)
# Compiles a resource script into the target itself: the program's own resources (its version
# block among them), registered as the executable module's when the program starts.
function(torva_resources target script)
  get_filename_component(script_path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(script_name ${script} NAME_WE)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.d)
  add_custom_command(OUTPUT ${source}
    COMMAND torva_rc ${script_path} --embed ${source} --depfile ${depfile}
    DEPENDS torva_rc ${script_path}
    DEPFILE ${depfile}
    COMMENT "Compiling resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
  target_link_libraries(${target} PRIVATE host_kernel)
endfunction()

# torva_soname(<variable> <library>)
# The name the dynamic loader opens lib<library> by (its SONAME), for a library opened at run time.
function(torva_soname out library)
  find_library(TORVA_LIBRARY_${library} NAMES ${library} REQUIRED)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${TORVA_LIBRARY_${library}} OUTPUT_VARIABLE dump)
  if(NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "no SONAME in ${TORVA_LIBRARY_${library}}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
