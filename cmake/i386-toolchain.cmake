# 32-bit x86 Linux: the host's multilib GCC (-m32) with Debian's i386
# packages (scripts/install-deps.sh). The binaries run on the x86-64 host
# itself, so the 32-bit tree runs its own tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
foreach(kind C_FLAGS CXX_FLAGS EXE_LINKER_FLAGS SHARED_LINKER_FLAGS MODULE_LINKER_FLAGS)
  set(CMAKE_${kind}_INIT -m32)
endforeach()

# find_package, find_library and pkg-config look in the i386 folders.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
