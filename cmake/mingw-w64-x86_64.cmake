# Cross build of the native 64-bit Windows program with Debian's mingw-w64
# (g++-mingw-w64-x86-64-posix). The compilers are named with their "-posix"
# thread model: the plain names point at the "-win32" one once both are
# installed, and that one has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: the compiler's runtime DLLs linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test executables run through Wine where it is installed.
find_program(QB_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QB_WINE64 wine64)
if(QB_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QB_WINE64})
endif()
