# Shared part of the two MinGW-w64 toolchain files. The including file sets QEL_MINGW_TRIPLE
# (x86_64-w64-mingw32 or i686-w64-mingw32) and QEL_WINE_ARCH (win64 or win32).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

# The posix thread model gives the complete C++ thread library; its runtime (winpthread) is
# linked statically like libgcc and libstdc++ (see the top CMakeLists.txt).
find_program(QEL_MINGW_CXX NAMES ${QEL_MINGW_TRIPLE}-g++-posix ${QEL_MINGW_TRIPLE}-g++)
find_program(QEL_MINGW_CC NAMES ${QEL_MINGW_TRIPLE}-gcc-posix ${QEL_MINGW_TRIPLE}-gcc)
if(NOT QEL_MINGW_CXX OR NOT QEL_MINGW_CC)
  message(FATAL_ERROR "No ${QEL_MINGW_TRIPLE} compiler found; run tools/install-deps.sh")
endif()
set(CMAKE_C_COMPILER ${QEL_MINGW_CC})
set(CMAKE_CXX_COMPILER ${QEL_MINGW_CXX})
find_program(CMAKE_RC_COMPILER ${QEL_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${QEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs (ctest, add_test) run under Wine in a prefix of the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh ${QEL_WINE_ARCH})
