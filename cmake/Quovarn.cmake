# Build conventions shared by every directory.

set(QUOVARN_WARNINGS -Wall -Wextra)
if(QUOVARN_WERROR)
  list(APPEND QUOVARN_WARNINGS -Werror)
endif()
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# Sanitize: the build tools/test makes. The tool runs thousands of times in
# the tests, so it is optimized enough for the sanitizers to run fast (-O1)
# and keeps line tables only (-g1: file and line in every report). Debug
# stays the configuration for stepping through code.
# (project() creates the entries empty; they are filled once, so that a
# value set on the command line or in the cache stays.)
foreach(lang C CXX)
  if(NOT CMAKE_${lang}_FLAGS_SANITIZE)
    set(CMAKE_${lang}_FLAGS_SANITIZE "-O1 -g1" CACHE STRING "${lang} flags of the Sanitize build type" FORCE)
  endif()
endforeach()
if(CMAKE_BUILD_TYPE STREQUAL "Sanitize")
  set(QUOVARN_SANITIZE ON)
endif()

if(QUOVARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The sanitizer builds link over a hundred executables: with lld, when
# there is one, in a third of the time GNU ld takes. Other builds keep the
# system's linker.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_BUILD_TYPE MATCHES "^(Sanitize|ThreadSanitize)$")
  find_program(QUOVARN_LLD ld.lld)
  if(QUOVARN_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# libFuzzer: the tool's libraries and the simulator carry the fuzzer's
# coverage instrumentation (the sanitizer runtime of every other executable
# of the build provides its callbacks); only the fuzz targets link libFuzzer
# (quovarn_fuzz_target).
if(QUOVARN_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUOVARN_FUZZ needs clang (-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)")
endif()
set(QUOVARN_FUZZ_COVERAGE "")
if(QUOVARN_FUZZ)
  set(QUOVARN_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
endif()

# ThreadSanitizer: a build type of its own (it cannot share a build with
# AddressSanitizer), for the tests of the library's threads:
#   cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=ThreadSanitize
foreach(lang C CXX)
  if(NOT CMAKE_${lang}_FLAGS_THREADSANITIZE)
    set(CMAKE_${lang}_FLAGS_THREADSANITIZE "-O1 -g1" CACHE STRING "${lang} flags of the ThreadSanitize build type"
        FORCE)
  endif()
endforeach()
if(CMAKE_BUILD_TYPE STREQUAL "ThreadSanitize")
  set(QUOVARN_THREAD_SANITIZE ON)
endif()
if(QUOVARN_THREAD_SANITIZE)
  if(QUOVARN_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer need separate builds")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Unity builds: each test executable compiles its sources in batches of a
# few files, so the test framework's and the JSON library's headers are
# parsed and their templates instantiated once per batch instead of once
# per file (most of the build's time). The tool's libraries compile file by
# file: their files keep file-local names of the same spelling.
option(QUOVARN_UNITY "Compile each test executable as unity batches" ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
option(QUOVARN_TEST_PCH "Compile the tests with a precompiled header of the test framework and the JSON library" ON)

# quovarn_nopie(<target>)
# The test-only executables (quovarn-sim, the tests) start thousands of
# times; linked as position-dependent executables they need no start-up
# relocation of the sanitizers' tables (millions in a position-independent
# sanitizer build). The real quovarn stays position-independent.
function(quovarn_nopie target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()

# quovarn_library(<name> SOURCES ... [DEPS ...] [BACKEND])
# A static library of the tool. Every library except the platform backends
# is linked into both binaries; BACKEND libraries are chosen per binary.
function(quovarn_library name)
  cmake_parse_arguments(QL "BACKEND" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${QL_SOURCES})
  target_compile_options(${name} PRIVATE ${QUOVARN_WARNINGS} ${QUOVARN_FUZZ_COVERAGE})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  if(QL_DEPS)
    target_link_libraries(${name} PUBLIC ${QL_DEPS})
  endif()
  if(NOT QL_BACKEND)
    set_property(GLOBAL APPEND PROPERTY QUOVARN_TOOL_LIBS ${name})
  endif()
endfunction()

# The two binaries differ only in the platform backend they link:
# quovarn talks to the real kernel, quovarn-sim to the simulated machine.
function(quovarn_define_executables)
  get_property(libs GLOBAL PROPERTY QUOVARN_TOOL_LIBS)
  set(main_src ${PROJECT_SOURCE_DIR}/driver/main/quovarn_main.cpp)
  if(NOT EXISTS ${main_src} OR NOT TARGET qv_os_linux)
    return()
  endif()
  list(JOIN libs "," joined)
  add_executable(quovarn ${main_src})
  target_compile_options(quovarn PRIVATE ${QUOVARN_WARNINGS})
  target_include_directories(quovarn PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(quovarn PRIVATE "$<LINK_GROUP:RESCAN,${joined},qv_os_linux>" Threads::Threads)
  install(TARGETS quovarn RUNTIME DESTINATION bin)
  if(QUOVARN_TESTS AND TARGET qv_simulator)
    add_executable(quovarn-sim ${main_src})
    target_compile_options(quovarn-sim PRIVATE ${QUOVARN_WARNINGS})
    target_include_directories(quovarn-sim PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(quovarn-sim PRIVATE "$<LINK_GROUP:RESCAN,${joined},qv_simulator>" Threads::Threads)
    quovarn_nopie(quovarn-sim)
  endif()
endfunction()

# The test code's optimization under the sanitizers, unless a test asks
# for the tool's (quovarn_test below).
set(QUOVARN_TEST_UNOPTIMIZED $<$<CONFIG:Sanitize,ThreadSanitize>:-O0>)

# quovarn_test_pch(<test> <optimized>)
# The test framework's and the JSON library's headers, precompiled once per
# kind of test compile (unoptimized, optimized) and reused by every test
# executable of that kind: each batch parsed them and instantiated their
# templates again, a third of its compile time. The header's own target
# compiles with what every test compile has and nothing more (a macro of its
# own would reach every test unseen); a test's own macros and a flavour of
# the library come after it and touch neither header.
function(quovarn_test_pch test optimized)
  if(NOT QUOVARN_TEST_PCH)
    return()
  endif()
  set(owner qv_test_pch)
  if(optimized)
    set(owner qv_test_pch_optimized)
  endif()
  if(NOT TARGET ${owner})
    set(src ${PROJECT_BINARY_DIR}/tests/${owner}.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// The compile of the tests' precompiled header.\n")
    endif()
    add_library(${owner} OBJECT ${src})
    target_compile_options(${owner} PRIVATE ${QUOVARN_WARNINGS})
    if(NOT optimized)
      target_compile_options(${owner} PRIVATE ${QUOVARN_TEST_UNOPTIMIZED})
    endif()
    target_include_directories(${owner} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${owner} PRIVATE qv_test_main GTest::gtest Threads::Threads)
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_precompile_headers(${owner} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>)
    # A compiler cache takes a header clang precompiled only without the
    # time it was made in it (tools/compiler-cache sets the rest).
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${owner} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
  target_precompile_headers(${test} REUSE_FROM ${owner})
endfunction()

# quovarn_test(<name> SOURCES ... LIBS ... [THREADS] [OPTIMIZED])
# A GoogleTest executable registered with CTest. THREADS: one of the tests of
# the library's threads, which tools/test also runs under ThreadSanitizer
# (CTest label "threads"; the target "thread_tests" builds them all).
# OPTIMIZED: the test code is optimized as the tool is under the sanitizers
# too (a binary of its own: in one of unoptimized files the linker keeps the
# first copy of each template it meets, an unoptimized one).
function(quovarn_test name)
  cmake_parse_arguments(QT "THREADS;OPTIMIZED" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${QT_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUOVARN_UNITY})
  target_compile_options(${name} PRIVATE ${QUOVARN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} qv_test_main GTest::gtest Threads::Threads)
  # A binary that logs through the debug log starts every test without one;
  # one that runs the command driver (or the fuzz harness) in its own
  # process gets the run settings of a fresh process before every test
  # (tests/CMakeLists.txt).
  if("${QT_LIBS}" MATCHES "(^|[;,<>])qv_(runtime_log|driver|fuzz)([;,<>]|$)")
    target_link_libraries(${name} PRIVATE qv_test_debug_log)
  endif()
  if("${QT_LIBS}" MATCHES "(^|[;,<>])qv_(driver|fuzz)([;,<>]|$)")
    target_link_libraries(${name} PRIVATE qv_test_tool_state)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  quovarn_nopie(${name})
  # The test code itself runs once per test: under the sanitizers it is
  # compiled without optimization, which halves its compile time (the
  # tool's libraries it links keep -O1).
  if(NOT QT_OPTIMIZED)
    target_compile_options(${name} PRIVATE ${QUOVARN_TEST_UNOPTIMIZED})
  endif()
  quovarn_test_pch(${name} "${QT_OPTIMIZED}")
  if(QT_THREADS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS threads)
    set_property(GLOBAL APPEND PROPERTY QUOVARN_THREAD_TESTS ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# quovarn_hadrix_test(<name> SOURCES ... [LIBS ...])
# Makes <name>_it_tests and <name>_ir3_tests from the same test sources,
# each compiled as its flavour and linked with every library of both
# flavours, as the binaries are, on the simulated machine.
function(quovarn_hadrix_test name)
  cmake_parse_arguments(QHT "" "" "SOURCES;LIBS" ${ARGN})
  get_property(hx_libs GLOBAL PROPERTY QUOVARN_HADRIX_LIBS)
  list(JOIN hx_libs "," hx_joined)
  foreach(flavour it ir3)
    quovarn_test(${name}_${flavour}_tests THREADS SOURCES ${QHT_SOURCES}
      LIBS "$<LINK_GROUP:RESCAN,${hx_joined},qv_runtime_os,qv_simulator>" ${QHT_LIBS})
    quovarn_hadrix_flavour(${name}_${flavour}_tests ${flavour})
  endforeach()
endfunction()

# quovarn_fuzz_target(<name> SOURCES ... LIBS ...)
# A libFuzzer executable (QUOVARN_FUZZ builds only), with the sanitizers of
# the build and at least AddressSanitizer and UndefinedBehaviorSanitizer.
function(quovarn_fuzz_target name)
  cmake_parse_arguments(QF "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${QF_SOURCES})
  target_compile_options(${name} PRIVATE ${QUOVARN_WARNINGS} -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${QF_LIBS} Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT QUOVARN_SANITIZE)
    target_compile_options(${name} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${name} PRIVATE -fsanitize=address,undefined)
  endif()
  quovarn_nopie(${name})
endfunction()
