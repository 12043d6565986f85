# With ORVANE_SANITIZE, everything built here (libraries, tests, tools) runs under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the first report ends the process.
if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
