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
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/main/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest Threads::Threads)
  torva_test_layer(layer)
  # Every case is a test of its own, labelled by its layer: `ctest -R KQSocket`, `ctest -L host`.
  # The test main sets the environment (headless backend, source folder, a home of its own), so a
  # test program behaves the same run by hand as under ctest.
  target_compile_definitions(${name} PRIVATE
    TORVA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TORVA_TEST_HOME="${PROJECT_BINARY_DIR}/test-home")
  # Cases of a table are named by their index (or their generator's name), never by the bytes of
  # their value, which may hold addresses.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${layer})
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
