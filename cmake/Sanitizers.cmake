# SPDX-License-Identifier: GPL-3.0-or-later
# With ORVANE_SANITIZE, everything built here (libraries, tests, tools) runs under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the first report ends the process.
if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# A fuzzing build (scripts/fuzz, clang) instruments all of the project's code for libFuzzer's
# coverage feedback; only the fuzz targets themselves link libFuzzer's main. Its readers decode
# no picture of more than a quarter megapixel (512 × 512), so that inputs are tried by the
# hundred each second even where a picture goes on through the whole page pipeline (the drop
# target); libjpeg-turbo's own fuzz targets cap theirs in the same way, at a megapixel, which
# left the drop and JPEG targets here at 160 and 260 inputs a second. The bounds of big
# pictures have tests of their own.
if(ORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_compile_definitions(ORVANE_FUZZ_PIXEL_CAP=262144)
endif()
