# SPDX-License-Identifier: GPL-3.0-or-later
# With ORVANE_SANITIZE, everything built here (libraries, tests, tools) runs under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the first report ends the process.
if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# A fuzzing build (scripts/fuzz, clang) instruments all of the project's code for libFuzzer's
# coverage feedback; only the fuzz targets themselves link libFuzzer's main. Its readers decode
# no picture of more than a megapixel (as libjpeg-turbo's own fuzz targets do), so that inputs
# are tried by the hundred each second; the bounds of big pictures have tests of their own.
if(ORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_compile_definitions(ORVANE_FUZZ_PIXEL_CAP=1048576)
endif()
