# Build conventions shared by every directory.

set(QUOVARN_WARNINGS -Wall -Wextra)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

if(QUOVARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# quovarn_library(<name> SOURCES ... [DEPS ...] [BACKEND])
# A static library of the tool. Every library except the platform backends
# is linked into both binaries; BACKEND libraries are chosen per binary.
function(quovarn_library name)
  cmake_parse_arguments(QL "BACKEND" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${QL_SOURCES})
  target_compile_options(${name} PRIVATE ${QUOVARN_WARNINGS})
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
  endif()
endfunction()

# quovarn_test(<name> SOURCES ... LIBS ...)
# A GoogleTest executable registered with CTest.
function(quovarn_test name)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${QT_SOURCES})
  target_compile_options(${name} PRIVATE ${QUOVARN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
