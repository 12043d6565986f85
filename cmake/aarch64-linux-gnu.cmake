# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for arm64 on a Debian amd64 machine (scripts/test-arm64): Debian's cross
# compiler g++-aarch64-linux-gnu, the arm64 libraries installed beside the machine's own
# (multiarch: libfoo-dev:arm64, in /usr/lib/aarch64-linux-gnu, headers shared in /usr/include),
# and qemu-user to run what the build makes: the tests under CTest, GoogleTest's discovery of
# test cases while building, and any program of the build run as an emulator's guest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and package configurations are looked for in the arm64 folders of the multiarch
# layout, never in the machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
# pkgconf:arm64's wrapper reads the arm64 .pc files only.
set(PKG_CONFIG_EXECUTABLE /usr/bin/aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# Programs of the build run under qemu-user, with the arm64 C library and libstdc++ of the
# multiarch folders (libc6:arm64, the same release as the machine's own), found through the
# loader /lib/ld-linux-aarch64.so.1 that it installs. (The older copy that comes with the cross
# compiler in /usr/aarch64-linux-gnu, taken with qemu's -L, hangs in fork() under Debian 12's
# qemu 7.2.)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
