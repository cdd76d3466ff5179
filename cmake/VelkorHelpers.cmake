# Warnings everywhere in our own code; sanitizers and fuzzing are switched on per build folder.
set(VELKOR_WARNINGS -Wall -Wextra -Wno-unused-parameter)
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${VELKOR_WARNINGS}>")

if(VELKOR_SANITIZE)
  add_compile_options(-fsanitize=${VELKOR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VELKOR_SANITIZE})
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

set(VELKOR_CLANG_FUZZ OFF)
if(VELKOR_FUZZ AND CMAKE_C_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VELKOR_CLANG_FUZZ ON)
  # Coverage feedback from every library a target reaches (the transport, the codec, the
  # client's parsers), not only from the fuzz targets' own files.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(VELKOR_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs under ctest")
# Builds every fuzz target (and what they link) and nothing else.
add_custom_target(velkor_fuzz_targets)

# Builds every test executable and what they link, without the fuzz targets.
add_custom_target(velkor_tests)

# velkor_add_gtest(name [QT] SOURCES a.cpp ... LIBS x y ...)
# QT: the shared main creates an offscreen QApplication; otherwise gtest's own main (C libraries).
function(velkor_add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  add_dependencies(velkor_tests ${name})
  if(T_QT)
    target_link_libraries(${name} PRIVATE velkor_test_main ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${T_LIBS})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE VELKOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # One label per test: client for the client's tests (Qt), unit for the C libraries'.
  set(labels ${T_LABELS})
  if(NOT labels AND T_QT)
    set(labels client)
  elseif(NOT labels)
    set(labels unit)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# velkor_add_fuzzer(name SOURCES a.c ... LIBS x y ... [CORPUS dir])
# With clang and VELKOR_FUZZ the target is a libFuzzer binary; otherwise it links our small
# random-input driver, so every build still runs each target for a bounded time. CORPUS (default
# tests/fuzz/corpus/<name>) holds the committed seeds; libFuzzer adds what it finds to a folder
# of the build, never to the source tree.
function(velkor_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  set(seeds ${F_CORPUS})
  if(NOT seeds)
    set(seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  endif()
  if(VELKOR_CLANG_FUZZ)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(found ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${found})
    set(dirs ${found})
    if(EXISTS ${seeds})
      list(APPEND dirs ${seeds})
    endif()
    add_test(NAME fuzz.${name}
      COMMAND fuzz_${name} -max_total_time=${VELKOR_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 ${dirs})
  else()
    target_link_libraries(fuzz_${name} PRIVATE velkor_fuzz_driver)
    file(GLOB seed_files ${seeds}/*)
    list(SORT seed_files)
    add_test(NAME fuzz.${name} COMMAND fuzz_${name} ${VELKOR_FUZZ_SECONDS} ${seed_files})
  endif()
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  if(TARGET velkor_fuzz_targets)
    add_dependencies(velkor_fuzz_targets fuzz_${name})
  endif()
endfunction()
