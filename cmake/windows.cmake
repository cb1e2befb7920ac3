# Windows builds (mingw-w64): the plug-in DLL; on 64-bit also the stand-in
# host and the GUI tests that run under Wine.
add_compile_options(-Wall -Wextra -Wno-cast-function-type)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# The 32-bit product loads on Windows XP SP3 and later, so its sources see
# only XP's API; the 64-bit build, the host and the GUI tests may use Windows 7's.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(DLL_WINNT 0x0501)
else()
  set(DLL_WINNT 0x0601)
endif()

add_library(quillo_objs OBJECT ${CORE_SOURCES} ${WIN_SOURCES})
target_include_directories(quillo_objs PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(quillo_objs PRIVATE _WIN32_WINNT=${DLL_WINNT} WINVER=${DLL_WINNT})

set(QUILLO_RC ${CMAKE_SOURCE_DIR}/src/res/Quillo.rc)
set_source_files_properties(${QUILLO_RC} PROPERTIES
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/src/res/Smile.bmp;${CMAKE_SOURCE_DIR}/src/res/Unsure.bmp;${CMAKE_SOURCE_DIR}/src/res/Dodgy.bmp;${CMAKE_SOURCE_DIR}/src/res/Grin.bmp;${CMAKE_SOURCE_DIR}/src/res/Font.bmp;${CMAKE_SOURCE_DIR}/src/res/MainIcon.ico;${CMAKE_SOURCE_DIR}/src/res/Quillo.manifest")
enable_language(RC)

# The DLL's objects, resources, exports and links, shared with the planted build below.
set(QUILLO_DLL_INPUTS $<TARGET_OBJECTS:quillo_objs> ${QUILLO_RC} ${CMAKE_SOURCE_DIR}/src/res/Quillo.def)
set(WIN_LIBS comctl32 comdlg32 shell32 gdi32 user32 advapi32 wininet msimg32 kernel32)
set(QUILLO_DLL_LINK ${WIN_LIBS} ${STATIC_RUNTIME} -Wl,--enable-stdcall-fixup -Wl,--kill-at)

add_library(Quillo SHARED ${QUILLO_DLL_INPUTS})
set_target_properties(Quillo PROPERTIES PREFIX "" OUTPUT_NAME "Quillo" SUFFIX ".DLL")
target_link_libraries(Quillo PRIVATE ${QUILLO_DLL_LINK})

# Test only, never built by default: the same DLL with a fault planted in its
# unload path, in planted/Quillo.DLL, against which the GUI test runners must
# fail (tests/dll/exit_crash_test.sh).
set(PLANTED_DIR ${CMAKE_BINARY_DIR}/planted)
add_library(QuilloPlantedUnloadFault SHARED EXCLUDE_FROM_ALL ${QUILLO_DLL_INPUTS}
            ${CMAKE_SOURCE_DIR}/tests/dll/planted_unload_fault.cpp)
set_target_properties(QuilloPlantedUnloadFault PROPERTIES PREFIX "" OUTPUT_NAME "Quillo" SUFFIX ".DLL"
  RUNTIME_OUTPUT_DIRECTORY ${PLANTED_DIR} LIBRARY_OUTPUT_DIRECTORY ${PLANTED_DIR} ARCHIVE_OUTPUT_DIRECTORY ${PLANTED_DIR})
target_link_libraries(QuilloPlantedUnloadFault PRIVATE ${QUILLO_DLL_LINK})

# The stand-in host and the GUI tests: always with the 64-bit build; for
# 32-bit in a build of their own (scripts/test32.sh), since GoogleTest needs
# the posix thread model that the product does without.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(GUI_TESTS_DEFAULT ON)
else()
  set(GUI_TESTS_DEFAULT OFF)
endif()
option(QUILLO_GUI_TESTS "Build the stand-in host and the GUI tests" ${GUI_TESTS_DEFAULT})

if(QUILLO_GUI_TESTS)
  # Stand-in host: loads the DLL and calls it like the real host does.
  file(GLOB HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
  add_executable(host WIN32 ${HOST_SOURCES})
  target_link_libraries(host PRIVATE user32 gdi32 comctl32 ${STATIC_RUNTIME})
  target_compile_definitions(host PRIVATE _WIN32_WINNT=0x0601 WINVER=0x0601)

  # GoogleTest for Windows, from Debian's sources.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  file(GLOB GUI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/gui/*.cpp)
  add_executable(gui_tests ${GUI_TESTS})
  target_include_directories(gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/gui)
  target_link_libraries(gui_tests PRIVATE gtest ${WIN_LIBS} ${STATIC_RUNTIME})
  target_compile_definitions(gui_tests PRIVATE _WIN32_WINNT=0x0601 WINVER=0x0601)
  add_dependencies(gui_tests host)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_dependencies(gui_tests Quillo)
  endif()
endif()
