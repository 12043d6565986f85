# SPDX-License-Identifier: GPL-3.0-or-later
# Every target of the project compiles with the same strict warnings; as errors with
# ORVANE_WERROR (on in scripts/test and CI).
add_library(orvane_warnings INTERFACE)
target_compile_options(orvane_warnings INTERFACE -Wall -Wextra)
# GCC 12's libstdc++ makes -Wrestrict report overlapping copies inside std::string's operator+
# at -O3 that cannot happen (a known compiler fault, mended in GCC 13); the warning is left to
# other compilers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(orvane_warnings INTERFACE -Wno-restrict)
endif()
if(ORVANE_WERROR)
  target_compile_options(orvane_warnings INTERFACE -Werror)
endif()
# The core (every library and program without Qt) is also held to conversions that could change
# a value and to names that hide others: the pixel arithmetic relies on both.
add_library(orvane_strict_warnings INTERFACE)
target_link_libraries(orvane_strict_warnings INTERFACE orvane_warnings)
target_compile_options(orvane_strict_warnings INTERFACE -Wconversion -Wshadow)
# Clang's -Wconversion also reports every signed index into a container, which GCC's leaves to
# -Wsign-conversion; both compilers hold the core to the same rule.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(orvane_strict_warnings INTERFACE -Wno-sign-conversion)
endif()
