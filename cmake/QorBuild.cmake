# Compiler settings shared by every target, and the helpers that declare
# subsystem libraries, test executables, benchmarks and fuzz targets.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Several source files compile as one: most of a file's cost is the headers it
# shares with its neighbours. The batch size was measured on two cores: larger
# batches save little more and leave a core idle at the end of a target.
set(CMAKE_UNITY_BUILD ON CACHE BOOL "Compile sources in batches")
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
# A unity batch includes source files, and GCC then reads a type in a file's
# anonymous namespace as one a header gives other files.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# The compiler cache keys on paths relative to the source folder and ignores
# the build folder, so a second clone of the same commit hits. Precompiled
# headers carry time stamps and defines that the cache must be told to accept.
find_program(QOR_CCACHE ccache)
if(QOR_CCACHE)
  set(launcher /usr/bin/env
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
      CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      "${QOR_CCACHE}")
  # __FILE__ (in asserts, test failures and allocation names) names sources
  # relative to the source folder, so objects do not depend on where it lies.
  add_compile_options("-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  else()
    # Lets the cache see which precompiled header a source uses.
    add_compile_options(-fpch-preprocess)
  endif()
endif()

# Data formats keep 4-byte pointer slots that are fixed up in place, so code,
# static data and every heap must lie below 4 GB: no position-independent
# executables.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
add_compile_options(-fno-pie)
add_link_options(-no-pie)

# The global operator delete has sized forms, which clang declares only when
# asked (GCC always does).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

# Results must not depend on contraction into fused multiply-adds.
add_compile_options(-ffp-contract=off)

option(QOR_WERROR "Treat warnings as errors" ON)
add_compile_options(-Wall -Wextra -Wshadow -Wimplicit-fallthrough
                    $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>
                    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(QOR_WERROR)
  add_compile_options(-Werror)
endif()

set(QOR_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(QOR_SANITIZE)
  add_compile_options(-fsanitize=${QOR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QOR_SANITIZE})
endif()

# The sanitizer build also links the fuzz targets: every library carries the
# fuzzers' coverage hooks, so no third compile of the sources is needed.
option(QOR_BUILD_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(QOR_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QOR_BUILD_FUZZ needs clang, whose libFuzzer it uses")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# qor_add_library(<target> [DEPS <targets>...] [PUBLIC_DEPS <targets>...]
#                 [ALWAYS_LINKED <files>...])
# A subsystem library made of every source file in the calling folder; a
# subfolder is a layer of its own, with its own target.
# ALWAYS_LINKED files (relative to the folder) stay out of the archive and are
# linked into every program that uses the library: the linker would drop
# definitions that nothing names, such as the global operator new.
function(qor_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS;ALWAYS_LINKED" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(ARG_ALWAYS_LINKED)
    list(TRANSFORM ARG_ALWAYS_LINKED PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    list(REMOVE_ITEM sources ${ARG_ALWAYS_LINKED})
    add_library(${target}_always OBJECT ${ARG_ALWAYS_LINKED})
    target_include_directories(${target}_always PRIVATE "${PROJECT_SOURCE_DIR}/source")
    target_link_libraries(${target}_always PRIVATE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  endif()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/source")
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  if(ARG_ALWAYS_LINKED)
    target_link_libraries(${target} INTERFACE "$<TARGET_OBJECTS:${target}_always>")
  endif()
endfunction()

# Test code is compiled without optimisation: it is mostly the expansion of
# the test framework's macros, which optimising makes several times slower to
# compile and hardly faster to run. The code under test keeps its flags.
set(QOR_TEST_COMPILE_OPTIONS -O0)

# qor_add_test(<target> DEPS <targets>...)
# One test executable made of every test source in the calling folder. It runs
# as QOR_TEST_SHARDS CTest tests, each a share of its test cases in one
# process, so the cases of a program run in parallel without paying a process
# start for each. Every test executable reuses one precompiled header of
# GoogleTest and the heavy standard headers (tests/support/TestPch.h).
set(QOR_TEST_SHARDS 4 CACHE STRING "CTest tests each test program is split into")
function(qor_add_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qor_test_support GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM qor_test_pch)
  math(EXPR last "${QOR_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}.${shard} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target}.${shard} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${QOR_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# qor_add_bench(<target> DEPS <targets>...)
function(qor_add_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
