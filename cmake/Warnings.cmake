# SPDX-License-Identifier: GPL-3.0-or-later
# Every target of the project compiles with the same strict warnings; as errors with
# ORVANE_WERROR (on in scripts/test and CI).
add_library(orvane_warnings INTERFACE)
target_compile_options(orvane_warnings INTERFACE -Wall -Wextra)
if(ORVANE_WERROR)
  target_compile_options(orvane_warnings INTERFACE -Werror)
endif()
