# SPDX-License-Identifier: GPL-3.0-or-later
# With ORVANE_SANITIZE, everything built here (libraries, tests, tools) runs under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the first report ends the process.
if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# A fuzzing build (scripts/fuzz, clang) instruments all of the project's code for libFuzzer's
# coverage feedback; only the fuzz targets themselves link libFuzzer's main.
if(ORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
