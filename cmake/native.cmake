# Native Linux build: the portable core, the command-line companion,
# unit tests and benchmarks.
option(QUILLO_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(QUILLO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
add_compile_options(-Wall -Wextra)

add_library(quillo_core STATIC ${CORE_SOURCES} ${POSIX_SOURCES})
target_include_directories(quillo_core PUBLIC ${CMAKE_SOURCE_DIR}/src)

# The companion's engine: never part of the DLL, so it sits beside src/,
# which may not include from it.
file(GLOB COMPANION_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/companion/*/*.cpp)
add_library(quillo_companion STATIC ${COMPANION_SOURCES})
target_include_directories(quillo_companion PUBLIC ${CMAKE_SOURCE_DIR}/companion ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(quillo_companion PUBLIC quillo_core)
# The deep-scan loop runs over every byte of every file scanned; the tests
# scan a 2 GiB file, so it is optimised in debug and sanitizer builds too.
set_source_files_properties(${CMAKE_SOURCE_DIR}/companion/scan/sig_matcher.cpp PROPERTIES COMPILE_OPTIONS -O2)

# How quillo writes names into text and JSON: a library of its own, so
# that the unit tests check the writers directly.
set(CLI_TEXT_SOURCES ${CMAKE_SOURCE_DIR}/cli/text_escape.cpp ${CMAKE_SOURCE_DIR}/cli/json_text.cpp)
add_library(quillo_cli_text STATIC ${CLI_TEXT_SOURCES})
target_include_directories(quillo_cli_text PUBLIC ${CMAKE_SOURCE_DIR}/cli)

file(GLOB CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cli/*.cpp)
list(REMOVE_ITEM CLI_SOURCES ${CLI_TEXT_SOURCES})
add_executable(quillo ${CLI_SOURCES})
target_link_libraries(quillo PRIVATE quillo_companion quillo_cli_text)

enable_testing()
find_package(GTest REQUIRED)
file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(unit_tests ${UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE quillo_companion quillo_cli_text GTest::gtest GTest::gtest_main)
target_compile_definitions(unit_tests PRIVATE
  QUILLO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
  QUILLO_CLI="$<TARGET_FILE:quillo>")
add_dependencies(unit_tests quillo)
include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)
# quillo scan against Debian's yara on real PE files (tests/crosscheck).
# quillo-cluster against quillo scan on a local Dask cluster (Debian's
# python3-distributed, seen by the system's Python only).
add_test(NAME quillo_cluster
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/cluster/cluster_test.py $<TARGET_FILE:quillo>)
set_tests_properties(quillo_cluster PROPERTIES TIMEOUT 600)
add_test(NAME yara_crosscheck
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/crosscheck/yara_crosscheck.py $<TARGET_FILE:quillo>)
# The YARA reader's lexical cases, as Debian's yara reads them.
add_test(NAME yara_lexical_crosscheck
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/crosscheck/yara_lexical.py)

option(QUILLO_BENCH "Build the benchmarks" ON)
if(QUILLO_BENCH)
  find_package(benchmark QUIET)
  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
  # The disassembler benchmark compares with Capstone and Zydis: only when both are installed.
  find_library(CAPSTONE_LIB capstone)
  find_library(ZYDIS_LIB Zydis)
  if(NOT CAPSTONE_LIB OR NOT ZYDIS_LIB)
    list(FILTER BENCH_SOURCES EXCLUDE REGEX "/disasm_bench\\.cpp$")
  endif()
  if(benchmark_FOUND AND BENCH_SOURCES)
    foreach(src ${BENCH_SOURCES})
      get_filename_component(name ${src} NAME_WE)
      add_executable(${name} ${src})
      target_link_libraries(${name} PRIVATE quillo_companion benchmark::benchmark benchmark::benchmark_main)
      target_compile_definitions(${name} PRIVATE QUILLO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    endforeach()
  endif()
  # The scanning database of bench/scan_compare.sh.
  add_executable(make_scan_db ${CMAKE_SOURCE_DIR}/bench/make_scan_db.cpp)
  target_link_libraries(make_scan_db PRIVATE quillo_companion)
  # The two databases of bench/diff_compare.sh.
  add_executable(make_diff_dbs ${CMAKE_SOURCE_DIR}/bench/make_diff_dbs.cpp)
  target_link_libraries(make_diff_dbs PRIVATE quillo_companion)
  # The scan engine benchmark sets the atom index beside Hyperscan: only when it is installed.
  find_library(HYPERSCAN_LIB hs)
  find_path(HYPERSCAN_INCLUDE hs/hs.h)
  if(TARGET scan_engine_bench)
    if(HYPERSCAN_LIB AND HYPERSCAN_INCLUDE)
      target_link_libraries(scan_engine_bench PRIVATE ${HYPERSCAN_LIB})
      target_include_directories(scan_engine_bench PRIVATE ${HYPERSCAN_INCLUDE})
      target_compile_definitions(scan_engine_bench PRIVATE QUILLO_HYPERSCAN=1)
    endif()
  endif()
  if(TARGET disasm_bench)
    target_link_libraries(disasm_bench PRIVATE ${CAPSTONE_LIB} ${ZYDIS_LIB})
  endif()
endif()
