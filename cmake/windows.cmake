# Windows builds (mingw-w64): the plug-in DLL; on 64-bit also the stand-in
# host and the GUI tests that run under Wine.
add_compile_options(-Wall -Wextra -Wno-cast-function-type)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

add_library(quillo_objs OBJECT ${CORE_SOURCES} ${WIN_SOURCES})
target_include_directories(quillo_objs PUBLIC ${CMAKE_SOURCE_DIR}/src)

set(QUILLO_RC ${CMAKE_SOURCE_DIR}/src/res/Quillo.rc)
set_source_files_properties(${QUILLO_RC} PROPERTIES
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/src/res/Smile.bmp;${CMAKE_SOURCE_DIR}/src/res/Unsure.bmp;${CMAKE_SOURCE_DIR}/src/res/Dodgy.bmp;${CMAKE_SOURCE_DIR}/src/res/Grin.bmp;${CMAKE_SOURCE_DIR}/src/res/Font.bmp;${CMAKE_SOURCE_DIR}/src/res/MainIcon.ico;${CMAKE_SOURCE_DIR}/src/res/Quillo.manifest")
enable_language(RC)

add_library(Quillo SHARED $<TARGET_OBJECTS:quillo_objs> ${QUILLO_RC} ${CMAKE_SOURCE_DIR}/src/res/Quillo.def)
set_target_properties(Quillo PROPERTIES PREFIX "" OUTPUT_NAME "Quillo" SUFFIX ".DLL")
set(WIN_LIBS comctl32 comdlg32 shell32 gdi32 user32 advapi32 wininet msimg32 kernel32)
target_link_libraries(Quillo PRIVATE ${WIN_LIBS} ${STATIC_RUNTIME} -Wl,--enable-stdcall-fixup -Wl,--kill-at)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  # Stand-in host: loads the DLL and calls it like the real host does.
  file(GLOB HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
  add_executable(host WIN32 ${HOST_SOURCES})
  target_link_libraries(host PRIVATE user32 gdi32 comctl32 ${STATIC_RUNTIME})

  # GoogleTest for Windows, from Debian's sources.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  file(GLOB GUI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/gui/*.cpp)
  add_executable(gui_tests ${GUI_TESTS})
  target_include_directories(gui_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/gui)
  target_link_libraries(gui_tests PRIVATE gtest ${WIN_LIBS} ${STATIC_RUNTIME})
  add_dependencies(gui_tests Quillo host)
endif()
