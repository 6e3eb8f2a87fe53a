# The native Windows build (cross-built with cmake/mingw-w64-x86_64.cmake):
# quirebind.exe, its installer, and the Windows test suites, which CTest
# runs through Wine.
# The program: the window, its manifest, its icon "MAINICON" and the
# version resource. The release build is stripped: what is shipped.
include(cmake/Licence.cmake)
configure_file(share/quirebind.manifest.in quirebind.manifest @ONLY)
configure_file(share/quirebind.rc.in quirebind.rc @ONLY)
add_executable(quirebind WIN32 src/quirebind.cpp ${CMAKE_CURRENT_BINARY_DIR}/quirebind.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/quirebind.rc APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_BINARY_DIR}/quirebind.manifest ${CMAKE_SOURCE_DIR}/share/quirebind.ico)
target_link_libraries(quirebind PRIVATE qb_unit1)
target_link_options(quirebind PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
include(cmake/WindowsInstaller.cmake)

if(QB_TESTS)
  enable_testing()
  add_subdirectory(tests/win32)
endif()
