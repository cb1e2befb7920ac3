# Fuzz targets (libFuzzer, clang only): one executable per fuzz/*_fuzz.cpp,
# each linked with the core compiled for the fuzzer's coverage and under
# AddressSanitizer and UBSan. Built by scripts/fuzz.sh in build/fuzz.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUILLO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
endif()

set(FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

file(GLOB FUZZ_COMPANION_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/companion/*/*.cpp)
add_library(quillo_fuzz_core STATIC ${CORE_SOURCES} ${POSIX_SOURCES} ${FUZZ_COMPANION_SOURCES})
target_include_directories(quillo_fuzz_core PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/companion)
target_compile_options(quillo_fuzz_core PUBLIC ${FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link -g)

file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
add_custom_target(fuzzers)
foreach(src ${FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE quillo_fuzz_core)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${FUZZ_SANITIZERS})
  add_dependencies(fuzzers ${name})
endforeach()
