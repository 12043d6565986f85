# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks that every file lands where the desktop
# and the program look for it.
# Usage: cmake -DBUILD_DIR=build -DPREFIX=/tmp/prefix -P check_install.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check_install: cmake --install failed (${status})")
endif()

# The data folder and the other folders are those of GNUInstallDirs for a prefix such as /usr.
set(expected
  bin/orvane
  bin/orvane-convert
  share/orvane/nurie_manual.pdf
  share/orvane/nurie_manual_en.pdf
  share/orvane/translations/orvane_en.qm
  share/applications/org.orvane.Orvane.desktop
  share/metainfo/org.orvane.Orvane.metainfo.xml
  share/man/man1/orvane-convert.1
  share/icons/hicolor/scalable/apps/org.orvane.Orvane.svg)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/org.orvane.Orvane.png)
endforeach()

set(missing)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "check_install: not installed: ${missing}")
endif()
# The copyright file belongs to the package (scripts/package asks for it), not to an
# installation that a distribution packs with its own.
if(EXISTS "${PREFIX}/share/doc/orvane/copyright")
  message(FATAL_ERROR "check_install: a plain installation wrote share/doc/orvane/copyright")
endif()

# The desktop entry starts the installed program and names the installed icon.
file(STRINGS "${PREFIX}/share/applications/org.orvane.Orvane.desktop" exec REGEX "^Exec=")
file(STRINGS "${PREFIX}/share/applications/org.orvane.Orvane.desktop" icon REGEX "^Icon=")
foreach(line IN LISTS exec)
  if(NOT line MATCHES "^Exec=orvane( |$)")
    message(FATAL_ERROR "check_install: the desktop entry runs something else: ${line}")
  endif()
endforeach()
if(NOT icon STREQUAL "Icon=org.orvane.Orvane")
  message(FATAL_ERROR "check_install: the desktop entry names the icon '${icon}'")
endif()

# The installed programs run: the converter reports its usage, the window program its
# version (which needs no display).
execute_process(COMMAND "${PREFIX}/bin/orvane-convert" --help
                RESULT_VARIABLE status OUTPUT_VARIABLE usage)
if(NOT status EQUAL 0 OR NOT usage MATCHES "^Usage: orvane-convert")
  message(FATAL_ERROR "check_install: the installed orvane-convert --help failed (${status})")
endif()
# The installed converter finds the installed catalogues, even in a prefix it was not built
# for: a refusal in English under an English locale.
file(WRITE "${PREFIX}/x.gif" "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8
                        "${PREFIX}/bin/orvane-convert" x.gif
                WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE status ERROR_VARIABLE refusal)
if(NOT status EQUAL 1 OR NOT refusal STREQUAL "orvane-convert: x.gif: This type of file is not supported.\n")
  message(FATAL_ERROR "check_install: the installed orvane-convert did not refuse in English "
                      "(${status}): ${refusal}")
endif()
execute_process(COMMAND "${PREFIX}/bin/orvane" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^orvane [0-9]")
  message(FATAL_ERROR "check_install: the installed orvane --version failed (${status})")
endif()
file(REMOVE_RECURSE "${PREFIX}")
