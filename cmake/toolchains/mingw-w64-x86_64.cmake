# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix threads variant, which has
# std::thread), run under wine. Everything is linked statically, so each .exe runs on its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(AGI_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${AGI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AGI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${AGI_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${AGI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread inside the .exe: no DLL has to sit beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and test discovery run the .exe files under wine, headless, in a wine prefix of the
# build's own (see wine-run.sh).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
endif()
