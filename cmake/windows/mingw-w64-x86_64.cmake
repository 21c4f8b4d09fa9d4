# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads
# variant: std::thread and std::mutex need it). The libraries are looked up only
# in MORVEL_WINDOWS_PREFIX (scripts/windows/build-deps.sh fills it) and in the
# compiler's own folder, never among the Linux ones.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MORVEL_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MORVEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVEL_MINGW_TRIPLET}-windres)

if(NOT MORVEL_WINDOWS_PREFIX AND DEFINED ENV{MORVEL_WINDOWS_PREFIX})
  set(MORVEL_WINDOWS_PREFIX $ENV{MORVEL_WINDOWS_PREFIX})
endif()
set(MORVEL_WINDOWS_PREFIX "${MORVEL_WINDOWS_PREFIX}" CACHE PATH "The Windows libraries (static)")

# Qt for Windows has a prefix of its own inside (build-deps.sh --with-qt).
set(CMAKE_FIND_ROOT_PATH /usr/${MORVEL_MINGW_TRIPLET} ${MORVEL_WINDOWS_PREFIX} ${MORVEL_WINDOWS_PREFIX}/qt6)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the Windows libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${MORVEL_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Static libraries throughout, the C and C++ runtimes included: morvel.exe is one
# file that needs no MinGW DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine runs the test programs, so CTest can start them here.
find_program(MORVEL_WINE NAMES wine wine64)
if(MORVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVEL_WINE})
endif()

# ICU's static libraries for Windows are named sicu*, which FindICU does not look for.
foreach(_morvel_icu uc i18n:in data:dt)
  string(REPLACE ":" ";" _morvel_icu "${_morvel_icu}")
  list(GET _morvel_icu 0 _morvel_icu_component)
  list(LENGTH _morvel_icu _morvel_icu_length)
  if(_morvel_icu_length EQUAL 2)
    list(GET _morvel_icu 1 _morvel_icu_file)
  else()
    set(_morvel_icu_file ${_morvel_icu_component})
  endif()
  string(TOUPPER ${_morvel_icu_component} _morvel_icu_upper)
  set(ICU_${_morvel_icu_upper}_LIBRARY_RELEASE "${MORVEL_WINDOWS_PREFIX}/lib/libsicu${_morvel_icu_file}.a"
      CACHE FILEPATH "ICU's static ${_morvel_icu_component} library for Windows")
endforeach()

# MinGW's zlib comes as a DLL import library and as a static one; FindZLIB would
# take the import library, whose symbols then clash with the static copy that
# libarchive and curl bring along.
set(ZLIB_LIBRARY /usr/${MORVEL_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "zlib, static, for Windows")
