# The native Windows build (cross-built with cmake/mingw-w64-x86_64.cmake):
# Win32 backends of the platform layer, quirebind.exe, and the Windows test
# suites, which CTest runs through Wine.
enable_language(RC)

# Wide-character Win32 calls throughout; texts are UTF-8 everywhere else.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

add_library(qb_platform STATIC
  ${QB_PLATFORM_PORTABLE}
  src/platform/win32/Automation.cpp
  src/platform/win32/Clock.cpp
  src/platform/win32/Dialogs.cpp
  src/platform/win32/Files.cpp
  src/platform/win32/Lists.cpp
  src/platform/win32/Registry.cpp
  src/platform/win32/ResultLock.cpp
  src/platform/win32/Serving.cpp
  src/platform/win32/SysUtils.cpp
  src/platform/win32/Toolkit.cpp
  src/platform/win32/WideText.cpp
  src/platform/win32/WindowList.cpp
)
target_include_directories(qb_platform PUBLIC src/platform src/platform/win32)
target_link_libraries(qb_platform PUBLIC advapi32 comctl32 comdlg32 gdi32 ole32 oleaut32 shell32 user32 uuid)

# The program: the window, its icon "MAINICON" and the version resource.
configure_file(share/quirebind.rc.in quirebind.rc @ONLY)
add_executable(quirebind WIN32 src/quirebind.cpp ${CMAKE_CURRENT_BINARY_DIR}/quirebind.rc)
target_link_libraries(quirebind PRIVATE qb_unit1)
include(cmake/WindowsInstaller.cmake)

if(QB_TESTS)
  enable_testing()
  add_subdirectory(tests/win32)
endif()
