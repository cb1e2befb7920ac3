# The 32-bit GUI tests and stand-in host (scripts/test32.sh): the product's
# toolchain with the posix thread model, since GoogleTest needs std::thread.
# They drive the product DLL built with toolchain-mingw32.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw32.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
