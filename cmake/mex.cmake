# MEX files and their Octave tests.
#
# add_mex(<name> SOURCES <sources...> [LIBRARIES <libs...>] [HELP <file.m>])
#   Builds <name>.mex into FMU_MEX_DIR against Octave's MEX headers. As with
#   `mkoctfile --mex`, the interpreter's symbols come from the process that
#   loads the file, so nothing of Octave is linked. HELP: a file of comments
#   only, copied beside it as <name>.m, where `help <name>` finds the text
#   (the MEX file, found first, is what a call runs).
#
# add_octave_test(<name> SCRIPT <file.m> [PATH <dirs...>] [ENVIRONMENT <var=value...>])
#   Runs the script in octave-cli with FMU_MEX_DIR, the toolbox folder and
#   the given folders on the path; an error in the script fails the test.
#
# Both do nothing unless FMU_BUILD_MATLAB is on.

if(FMU_BUILD_MATLAB)
  find_program(FMU_MKOCTFILE mkoctfile REQUIRED)
  find_program(FMU_OCTAVE_CLI octave-cli REQUIRED)
  execute_process(COMMAND ${FMU_MKOCTFILE} -p INCFLAGS
    OUTPUT_VARIABLE incflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(incflags UNIX_COMMAND "${incflags}")
  set(FMU_OCTAVE_INCLUDE_DIRS "")
  foreach(flag ${incflags})
    if(flag MATCHES "^-I(.+)$")
      list(APPEND FMU_OCTAVE_INCLUDE_DIRS ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(FMU_MEX_DIR ${PROJECT_BINARY_DIR}/mex CACHE INTERNAL "where the MEX files are built")
  set(FMU_TOOLBOX_DIR ${PROJECT_SOURCE_DIR}/platform/toolbox CACHE INTERNAL
      "the toolbox's MATLAB functions")
endif()

function(add_mex name)
  if(NOT FMU_BUILD_MATLAB)
    return()
  endif()
  cmake_parse_arguments(ARG "" "HELP" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} SYSTEM PRIVATE ${FMU_OCTAVE_INCLUDE_DIRS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".mex" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${FMU_MEX_DIR}
    POSITION_INDEPENDENT_CODE ON)
  if(ARG_HELP)
    configure_file(${ARG_HELP} ${FMU_MEX_DIR}/${name}.m COPYONLY)
  endif()
endfunction()

function(add_octave_test name)
  if(NOT FMU_BUILD_MATLAB)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SCRIPT" "PATH;ENVIRONMENT" ${ARGN})
  set(path_args --path ${FMU_MEX_DIR} --path ${FMU_TOOLBOX_DIR})
  foreach(dir ${ARG_PATH})
    list(APPEND path_args --path ${dir})
  endforeach()
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  add_test(NAME ${name}
    COMMAND ${FMU_OCTAVE_CLI} --no-gui --norc --no-window-system --silent ${path_args} ${script})
  set(environment FMU_DIR=${FMU_OUTPUT_DIR} FMU_BUILD_DIR=${PROJECT_BINARY_DIR} ${ARG_ENVIRONMENT}
      ${FMU_SANITIZER_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120)
endfunction()
