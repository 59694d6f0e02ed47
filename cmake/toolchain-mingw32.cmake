# 32-bit Windows build with MinGW-w64; test programs run under Wine in a 32-bit prefix.
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QEL_MINGW_TRIPLE i686-w64-mingw32)
set(QEL_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
