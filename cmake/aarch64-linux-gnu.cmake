# AArch64 Linux through Debian's cross gcc (g++-aarch64-linux-gnu). The C
# library and libstdc++ are the cross compiler's own; every other library
# comes from KELVO_AARCH64_SYSROOT, arm64 packages of Debian's archive
# unpacked by tools/cross_check.sh (they cannot be installed beside the
# amd64 ones).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT KELVO_AARCH64_SYSROOT)
  set(KELVO_AARCH64_SYSROOT "$ENV{KELVO_AARCH64_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${KELVO_AARCH64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "KELVO_AARCH64_SYSROOT (${KELVO_AARCH64_SYSROOT}) holds no arm64 libraries")
endif()
# try_compile projects read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVO_AARCH64_SYSROOT)
set(sysroot ${KELVO_AARCH64_SYSROOT})

# After the compiler's own folders, so its C library headers come first.
set(include_flags "-idirafter ${sysroot}/usr/include/aarch64-linux-gnu -idirafter ${sysroot}/usr/include")
set(CMAKE_C_FLAGS_INIT "${include_flags}")
set(CMAKE_CXX_FLAGS_INIT "${include_flags}")
set(link_flags "")
foreach(dir ${sysroot}/usr/lib/aarch64-linux-gnu ${sysroot}/lib/aarch64-linux-gnu)
  string(APPEND link_flags " -L${dir} -Wl,-rpath-link,${dir}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")

set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} ${sysroot})
set(ENV{PKG_CONFIG_LIBDIR} "${sysroot}/usr/lib/aarch64-linux-gnu/pkgconfig:${sysroot}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The JNI headers are the same on every Linux CPU: the host JDK's serve. No
# AArch64 program of this build starts a VM, so none links libjvm.
set(jdk /usr/lib/jvm/java-17-openjdk-amd64)
set(JAVA_INCLUDE_PATH ${jdk}/include CACHE PATH "JNI headers")
set(JAVA_INCLUDE_PATH2 ${jdk}/include/linux CACHE PATH "JNI machine headers")
set(JAVA_AWT_INCLUDE_PATH ${jdk}/include CACHE PATH "AWT headers")
set(JAVA_JVM_LIBRARY ${jdk}/lib/server/libjvm.so CACHE FILEPATH "Not linked by the AArch64 programs")
