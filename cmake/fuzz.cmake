# FMU_BUILD_FUZZ: a clang build of the model libraries and the toolbox's
# reader with libFuzzer's coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz harnesses of tests/fuzz.
#
# The sanitizer runtime is the shared one, so that the model libraries keep
# linking with --no-undefined; the harnesses link the libraries directly, so
# that their coverage reaches libFuzzer.

option(FMU_BUILD_FUZZ "Build the libFuzzer harnesses (clang)" OFF)
if(FMU_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FMU_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link ${sanitizers})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
    OUTPUT_VARIABLE runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  add_link_options(${sanitizers} -shared-libasan -Wl,-rpath,${runtime_dir})
  # Linked as a plain archive: -fsanitize=fuzzer would name libstdc++ before
  # the sanitizer runtime, which must come first.
  set(FMU_FUZZER_LIBRARY ${runtime_dir}/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a)
endif()
