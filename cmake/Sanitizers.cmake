# Sanitizer builds. Each wants a build folder of its own: the flags reach
# every object file, the third-party libraries stay uninstrumented.
if(KELVO_TSAN AND KELVO_ASAN_UBSAN)
  message(FATAL_ERROR "KELVO_TSAN and KELVO_ASAN_UBSAN exclude each other")
endif()

if(KELVO_TSAN)
  add_compile_options(-fsanitize=thread -g)
  add_link_options(-fsanitize=thread)
endif()

if(KELVO_ASAN_UBSAN)
  # Every UBSan finding stops the program, as a failed test.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(KELVO_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELVO_BUILD_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # The libraries get coverage for the fuzzer and the sanitizers it runs
  # with; only the targets themselves link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
  if(NOT KELVO_ASAN_UBSAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  endif()
endif()
