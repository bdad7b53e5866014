# Compiler settings shared by every target, and the helpers that declare
# subsystem libraries, test executables and benchmarks.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

find_program(QOR_CCACHE ccache)
if(QOR_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${QOR_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${QOR_CCACHE}")
endif()

# Data formats keep 4-byte pointer slots that are fixed up in place, so code,
# static data and every heap must lie below 4 GB: no position-independent
# executables.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
add_compile_options(-fno-pie)
add_link_options(-no-pie)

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

# qor_add_test(<target> DEPS <targets>...)
# One test executable made of every test source in the calling folder; each
# test case becomes its own CTest test, so they run isolated and in parallel.
function(qor_add_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qor_test_support GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# qor_add_bench(<target> DEPS <targets>...)
function(qor_add_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
