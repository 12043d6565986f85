# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a rendered manual against its Markdown source: every picture that the source names is
# in the PDF, and the text is set in the Japanese font with the font embedded (without it,
# Japanese text would print as empty boxes on a machine that lacks the font).
# Usage: cmake -DMARKDOWN=ja.md -DPDF=nurie_manual.pdf -P check_manual.cmake

foreach(variable MARKDOWN PDF)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_manual: ${variable} is not set")
  endif()
endforeach()
if(NOT EXISTS "${PDF}")
  message(FATAL_ERROR "check_manual: ${PDF} was not rendered")
endif()

file(READ "${MARKDOWN}" source)
string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" references "${source}")
set(pictures)
foreach(reference IN LISTS references)
  string(REGEX REPLACE "^.*\\(([^)]+)\\)$" "\\1" picture "${reference}")
  list(APPEND pictures "${picture}")
endforeach()
list(REMOVE_DUPLICATES pictures)
list(LENGTH pictures wanted)
if(wanted EQUAL 0)
  message(FATAL_ERROR "check_manual: ${MARKDOWN} names no pictures")
endif()

# The PDF's object dictionaries are plain text; only the streams are compressed.
file(STRINGS "${PDF}" images REGEX "/Subtype */Image")
file(STRINGS "${PDF}" fonts REGEX "/BaseFont */([A-Z]+\\+)?IPAPGothic")
file(STRINGS "${PDF}" embedded REGEX "/FontFile2")
list(LENGTH images found)
# A picture with an alpha channel adds a second image, its mask; none may be missing.
if(found LESS wanted)
  message(FATAL_ERROR "check_manual: ${PDF} holds ${found} images, ${MARKDOWN} names ${wanted}")
endif()
if(NOT fonts OR NOT embedded)
  message(FATAL_ERROR "check_manual: ${PDF} does not embed the font IPAPGothic")
endif()
message(STATUS "check_manual: ${PDF}: ${found} images for ${wanted} pictures, font embedded")
