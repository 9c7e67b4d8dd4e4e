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
