# The native Windows build (cross-built with cmake/mingw-w64-x86_64.cmake):
# quirebind.exe, its installer, and the Windows test suites, which CTest
# runs through Wine.
# The program: the window, its icon "MAINICON" and the version resource.
configure_file(share/quirebind.rc.in quirebind.rc @ONLY)
add_executable(quirebind WIN32 src/quirebind.cpp ${CMAKE_CURRENT_BINARY_DIR}/quirebind.rc)
target_link_libraries(quirebind PRIVATE qb_unit1)
include(cmake/WindowsInstaller.cmake)

if(QB_TESTS)
  enable_testing()
  add_subdirectory(tests/win32)
endif()
