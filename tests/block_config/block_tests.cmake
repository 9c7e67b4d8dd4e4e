# add_block_test(<script>): runs tests/<folder>/<script>.m in Octave with
# Trasko, the Simulink stand-ins, the block test helpers (tests/block_config)
# and the fixture helpers of the loader tests on the path, and the model
# libraries the scripts load named in the environment.
set(FMU_BLOCK_TEST_HELPERS ${CMAKE_CURRENT_LIST_DIR})
function(add_block_test script)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/scratch)
  file(MAKE_DIRECTORY ${scratch})
  add_octave_test(octave.${folder}.${script} SCRIPT ${script}.m
    PATH ${CMAKE_CURRENT_SOURCE_DIR} ${FMU_BLOCK_TEST_HELPERS} ${FMU_SIMULINK_DIR}
         ${PROJECT_SOURCE_DIR}/tests/matlab_loader
    ENVIRONMENT FAKE_FMU_LIBRARY=$<TARGET_FILE:FakeFmu>
                FAKE_FMU_MISSING_LIBRARY=$<TARGET_FILE:FakeFmuMissing>
                OTHER_FMU_LIBRARY=$<TARGET_FILE:OtherFmu>
                FMU_PLATFORM_FOLDER=${FMU_PLATFORM_FOLDER}
                TMPDIR=${scratch})
endfunction()

# add_block_leak_test(<script>): the same script under valgrind; fails on a
# memory error or a lost block from inside the S-function (leak_check.sh).
function(add_block_leak_test script)
  if(NOT FMU_BUILD_MATLAB)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(FMU_SANITIZE)
    add_test(NAME octave.${folder}.${script}.leaks COMMAND ${CMAKE_COMMAND} -E echo
      "skipped: valgrind cannot run code built with AddressSanitizer; the sanitized run of ${script} checks memory here")
    set_tests_properties(octave.${folder}.${script}.leaks PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
    return()
  endif()
  find_program(FMU_VALGRIND valgrind REQUIRED)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/scratch)
  file(MAKE_DIRECTORY ${scratch})
  set(path_args --path ${FMU_MEX_DIR} --path ${FMU_TOOLBOX_DIR})
  foreach(dir ${CMAKE_CURRENT_SOURCE_DIR} ${FMU_BLOCK_TEST_HELPERS} ${FMU_SIMULINK_DIR}
              ${PROJECT_SOURCE_DIR}/tests/matlab_loader)
    list(APPEND path_args --path ${dir})
  endforeach()
  add_test(NAME octave.${folder}.${script}.leaks
    COMMAND ${FMU_BLOCK_TEST_HELPERS}/leak_check.sh ${CMAKE_CURRENT_BINARY_DIR}/${script}.valgrind.log
            ${FMU_OCTAVE_CLI} --no-gui --norc --no-window-system --silent ${path_args}
            ${CMAKE_CURRENT_SOURCE_DIR}/${script}.m)
  set_tests_properties(octave.${folder}.${script}.leaks PROPERTIES TIMEOUT 300
    ENVIRONMENT "FMU_DIR=${FMU_OUTPUT_DIR};FMU_BUILD_DIR=${PROJECT_BINARY_DIR};FAKE_FMU_LIBRARY=$<TARGET_FILE:FakeFmu>;FAKE_FMU_MISSING_LIBRARY=$<TARGET_FILE:FakeFmuMissing>;OTHER_FMU_LIBRARY=$<TARGET_FILE:OtherFmu>;FMU_PLATFORM_FOLDER=${FMU_PLATFORM_FOLDER};TMPDIR=${scratch}")
endfunction()
