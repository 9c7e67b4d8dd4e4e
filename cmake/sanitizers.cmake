# FMU_SANITIZE: everything built with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC), every report fatal.
#
# Octave itself is not instrumented, so the MEX files and the model libraries
# it loads need the sanitizer runtime preloaded: add_octave_test puts
# FMU_SANITIZER_ENVIRONMENT into each Octave test's environment.

option(FMU_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(FMU_SANITIZER_ENVIRONMENT "")
if(FMU_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "FMU_SANITIZE expects GCC, whose runtime is a shared library to preload")
  endif()
  set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${flags})
  add_link_options(${flags})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  # Octave's own leaks at exit are not ours; the valgrind tests look for
  # those of the S-function in the normal build.
  set(FMU_SANITIZER_ENVIRONMENT LD_PRELOAD=${asan_runtime} ASAN_OPTIONS=detect_leaks=0)
endif()
