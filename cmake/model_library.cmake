# add_model_library(<identifier>
#     TRAITS_DIR <dir with library_traits.h>
#     SOURCES <model sources...>
#     [GUID <guid>] [DESCRIPTION <modelDescription.xml template>]
#     [EXTRA_EXPORTS <symbols...>] [LIBRARIES <libs...>] [DEFINITIONS <defs...>]
#     [PLATFORMS <FMU platform folders...>] [NO_FMU])
#
# Builds <identifier>.so from the runtime, the FMI layer and the model, with
# every symbol hidden but the prefixed FMI functions (and EXTRA_EXPORTS), so
# that two model libraries in one process never share state. Unless NO_FMU is
# given, packs <build>/fmu/<identifier>.fmu.
#
# Without GUID, the GUID is derived from the DESCRIPTION template
# (fmu_guid_from_description); either way the library carries it, the packed
# description's @GUID@ receives it, and the target's FMU_GUID property holds it.
#
# PLATFORMS names the folders the library is built for (default: this
# tree's); a tree of another platform builds nothing. The x86-64 tree packs
# a linux32 library too: the one that the 32-bit tree in FMU_LINUX32_TREE
# builds (scripts/build.sh builds that tree first). Packing brings that
# library up to date in its own tree first, so that an edited description
# or source never leaves the FMU with a 32-bit library of an older GUID.

include(${CMAKE_CURRENT_LIST_DIR}/fmu_guid.cmake)

set(FMU_PLATFORM_FOLDER linux64)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(FMU_PLATFORM_FOLDER linux32)
endif()
set(FMU_OUTPUT_DIR ${PROJECT_BINARY_DIR}/fmu CACHE INTERNAL "where the FMUs are packed")
set(FMU_LINUX32_TREE "" CACHE PATH "the 32-bit build tree whose libraries the FMUs also carry")
# One build of the 32-bit tree at a time: two at once would race in its folder.
set_property(GLOBAL APPEND PROPERTY JOB_POOLS fmu_linux32_tree=1)

function(fmu_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # GCC only: clang makes no unique symbols to begin with.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# The model code runs at every evaluation: compiled with -O3 and optimised
# across its files (link-time), which keeps its numerics (no fast-math, no
# contraction, as everywhere). Link-time optimisation is GCC's only: the clang
# tree exists for the fuzz harnesses, and clang's LTO goes through the system
# linker's plugin, which has crashed linking the sanitized robot library.
function(fmu_optimise_model_code target)
  # -fno-plt: a call into the C library (memcpy on the step path) goes
  # straight through its GOT entry instead of through a PLT stub.
  target_compile_options(${target} PRIVATE -O3 -fno-plt)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()

function(add_model_library name)
  cmake_parse_arguments(ARG "NO_FMU" "TRAITS_DIR;GUID;DESCRIPTION"
                        "SOURCES;EXTRA_EXPORTS;LIBRARIES;DEFINITIONS;PLATFORMS" ${ARGN})
  if(ARG_PLATFORMS AND NOT FMU_PLATFORM_FOLDER IN_LIST ARG_PLATFORMS)
    return()
  endif()
  if(NOT ARG_GUID AND ARG_DESCRIPTION)
    fmu_guid_from_description(${ARG_DESCRIPTION} ARG_GUID)
  endif()

  # The runtime goes in as a static archive, so a library links only the
  # parts of it that its model calls.
  add_library(${name}_runtime STATIC ${FMU_RUNTIME_SOURCES})
  target_include_directories(${name}_runtime PUBLIC
    ${PROJECT_SOURCE_DIR}/source ${PROJECT_SOURCE_DIR}/fmi ${ARG_TRAITS_DIR})
  target_compile_definitions(${name}_runtime PUBLIC MODEL_IDENTIFIER=${name} ${ARG_DEFINITIONS})
  fmu_hide_symbols(${name}_runtime)
  fmu_optimise_model_code(${name}_runtime)

  # An extra export that the runtime defines lives in source/exports/<symbol>.cpp
  # and is compiled into the library itself: nothing of the runtime archive
  # is ever exported (--exclude-libs).
  set(export_sources "")
  foreach(sym ${ARG_EXTRA_EXPORTS})
    if(EXISTS ${PROJECT_SOURCE_DIR}/source/exports/${sym}.cpp)
      list(APPEND export_sources ${PROJECT_SOURCE_DIR}/source/exports/${sym}.cpp)
    endif()
  endforeach()
  add_library(${name} SHARED ${FMU_FMI_SOURCES} ${ARG_SOURCES} ${export_sources})
  if(ARG_GUID)
    target_compile_definitions(${name} PRIVATE MODEL_GUID="${ARG_GUID}")
  endif()
  fmu_hide_symbols(${name})
  fmu_optimise_model_code(${name})

  set(exports "")
  foreach(fn fmiGetModelTypesPlatform fmiGetVersion fmiInstantiateModel fmiFreeModelInstance
             fmiSetDebugLogging fmiSetTime fmiSetContinuousStates fmiCompletedIntegratorStep
             fmiSetReal fmiSetInteger fmiSetBoolean fmiSetString fmiInitialize
             fmiGetDerivatives fmiGetEventIndicators fmiGetReal fmiGetInteger fmiGetBoolean
             fmiGetString fmiEventUpdate fmiGetContinuousStates fmiGetNominalContinuousStates
             fmiGetStateValueReferences fmiTerminate)
    string(APPEND exports "    ${name}_${fn};\n")
  endforeach()
  foreach(sym ${ARG_EXTRA_EXPORTS})
    string(APPEND exports "    ${sym};\n")
  endforeach()
  set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${version_script} "{\n  global:\n${exports}  local: *;\n};\n")

  target_link_libraries(${name} PRIVATE ${name}_runtime ${ARG_LIBRARIES})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${version_script} -Wl,-Bsymbolic -Wl,--exclude-libs,ALL
    -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    LINK_DEPENDS ${version_script} FMU_EXTRA_EXPORTS "${ARG_EXTRA_EXPORTS}"
    FMU_GUID "${ARG_GUID}")

  if(NOT ARG_NO_FMU)
    set(stage ${CMAKE_CURRENT_BINARY_DIR}/${name}_fmu)
    set(fmu ${FMU_OUTPUT_DIR}/${name}.fmu)
    set(GUID ${ARG_GUID})
    configure_file(${ARG_DESCRIPTION} ${stage}/modelDescription.xml @ONLY)
    set(packed_folders ${FMU_PLATFORM_FOLDER})
    set(copy_linux32 "")
    set(linux32_library "")
    set(linux32_target "")
    if(FMU_PLATFORM_FOLDER STREQUAL linux64 AND linux32 IN_LIST ARG_PLATFORMS)
      if(FMU_LINUX32_TREE)
        # The 32-bit tree has this tree's layout: its library lies at the
        # same place relative to its top.
        file(RELATIVE_PATH place ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
        set(linux32_library ${FMU_LINUX32_TREE}/${place}/${name}.so)
        add_custom_target(${name}_linux32
          COMMAND ${CMAKE_COMMAND} --build ${FMU_LINUX32_TREE} --target ${name}_fmu
          BYPRODUCTS ${linux32_library}
          JOB_POOL fmu_linux32_tree
          COMMENT "Bringing the 32-bit ${name} up to date")
        set(linux32_target ${name}_linux32)
        set(copy_linux32
          COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/binaries/linux32
          COMMAND ${CMAKE_COMMAND} -E copy ${linux32_library} ${stage}/binaries/linux32/)
        list(APPEND packed_folders linux32)
      else()
        message(WARNING "${name}.fmu carries no linux32 library: FMU_LINUX32_TREE is not set "
                        "(scripts/build.sh sets it)")
      endif()
    endif()
    add_custom_command(OUTPUT ${fmu}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}/binaries
      COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/binaries/${FMU_PLATFORM_FOLDER} ${FMU_OUTPUT_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${name}> ${stage}/binaries/${FMU_PLATFORM_FOLDER}/
      ${copy_linux32}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${fmu}
      COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
              ${CMAKE_COMMAND} -E tar cf ${fmu} --format=zip modelDescription.xml binaries
      DEPENDS ${name} ${stage}/modelDescription.xml ${linux32_library} ${linux32_target}
      COMMENT "Packing ${name}.fmu")
    add_custom_target(${name}_fmu ALL DEPENDS ${fmu})
    set_target_properties(${name} PROPERTIES FMU_PACKED_FOLDERS "${packed_folders}")
  endif()
endfunction()
