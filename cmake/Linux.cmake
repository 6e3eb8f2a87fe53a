# The Linux program: the window on Qt, the "Word.Application" module on
# LibreOffice, the package and the suites.

# The "Word.Application" automation server on LibreOffice Writer, a module
# loaded at run time so that the program starts without LibreOffice.
add_subdirectory(src/word)
if(QB_TESTS OR QB_BENCH)
  add_subdirectory(tests/support)
endif()
if(QB_BENCH)
  add_subdirectory(bench)
endif()

add_executable(quirebind src/quirebind.cpp)
target_link_libraries(quirebind PRIVATE qb_unit1)
# The window icon, known to the toolkit as the resource "MAINICON".
set_source_files_properties(share/quirebind.png PROPERTIES QT_RESOURCE_ALIAS MAINICON)
qt_add_resources(quirebind icon PREFIX "/" FILES share/quirebind.png)

include(cmake/Packaging.cmake)

if(QB_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
