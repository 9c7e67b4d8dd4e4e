# BLAS and LAPACK for the model libraries that solve linear systems.
#
# The reference static PIC archives are linked into each such library, so an
# FMU never depends on the user's BLAS; add_model_library hides their symbols
# (--exclude-libs,ALL). Model libraries pass the target fmu_lapack in
# LIBRARIES. The archives are those of the tree's architecture (the 32-bit
# tree's come from Debian's i386 packages).
#
# The runtime provides its own xerbla_ (source/linear_solver_xerbla.cpp): the
# reference one stops the process; and its own dlamch_, with the reference's
# values, found without its chain of comparisons (linear_solver_machine.cpp).
# --undefined makes the linker take the runtime's objects before it reaches
# the archive's. With that xerbla_, the routines used here need nothing of
# libgfortran (whose static archive is not PIC and could not go into a
# shared library); the configure check below finds out and falls back to the
# shared libgfortran only when a routine needs it.

set(FMU_LAPACK_LIBRARY /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/liblapack_pic.a CACHE FILEPATH
    "static PIC archive of the reference LAPACK")
set(FMU_BLAS_LIBRARY /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/blas/libblas.a CACHE FILEPATH
    "static archive of the reference BLAS")

# Every routine the runtime and the generated models call.
set(FMU_LAPACK_ROUTINES
  dasum daxpy dcopy ddot dnrm2 dscal dswap idamax dgemm dgemv dger dtrsm dtrsv
  dgeequ dlaqge dgetrf dlange dgecon dgetrs dgeqpf dlaic1 dtzrqf dorm2r dlatzm)

# Links a program that references the given routines; result in <var>.
function(fmu_lapack_links var routines libraries)
  set(source "#include <stddef.h>\n")
  string(APPEND source "void xerbla_(const char *n, const int *i, size_t l) { (void)n; (void)i; (void)l; }\n")
  set(table "")
  foreach(routine ${routines})
    string(APPEND source "void ${routine}_(void);\n")
    string(APPEND table "${routine}_, ")
  endforeach()
  string(APPEND source "void (*volatile table[])(void) = {${table}0};\n")
  string(APPEND source "int main(void) { return table[0] == 0; }\n")
  set(dir ${CMAKE_BINARY_DIR}/lapack_check)
  file(WRITE ${dir}/check.c "${source}")
  try_compile(links ${dir}/build SOURCES ${dir}/check.c
    LINK_LIBRARIES ${libraries} OUTPUT_VARIABLE output)
  set(${var} ${links} PARENT_SCOPE)
endfunction()

set(checked "${FMU_LAPACK_LIBRARY};${FMU_BLAS_LIBRARY}")
if(NOT "${FMU_LAPACK_CHECKED}" STREQUAL "${checked}")
  foreach(path FMU_LAPACK_LIBRARY FMU_BLAS_LIBRARY)
    if(NOT EXISTS ${${path}})
      message(FATAL_ERROR "${path} not found: ${${path}}")
    endif()
  endforeach()
  set(base ${FMU_LAPACK_LIBRARY} ${FMU_BLAS_LIBRARY} m)
  fmu_lapack_links(plain "${FMU_LAPACK_ROUTINES}" "${base}")
  set(extra "")
  if(NOT plain)
    fmu_lapack_links(with_fortran "${FMU_LAPACK_ROUTINES}" "${base};gfortran")
    if(with_fortran)
      message(WARNING "LAPACK needs the shared libgfortran: the FMUs will depend on it")
      set(extra gfortran)
    else()
      set(missing "")
      foreach(routine ${FMU_LAPACK_ROUTINES})
        fmu_lapack_links(one ${routine} "${base};gfortran")
        if(NOT one)
          list(APPEND missing ${routine})
        endif()
      endforeach()
      message(FATAL_ERROR "The chosen BLAS/LAPACK lacks routines the solver calls: ${missing}"
              " (${FMU_LAPACK_LIBRARY}, ${FMU_BLAS_LIBRARY})")
    endif()
  endif()
  set(FMU_LAPACK_EXTRA_LIBRARIES "${extra}" CACHE INTERNAL "further libraries LAPACK needs")
  set(FMU_LAPACK_CHECKED "${checked}" CACHE INTERNAL "the archives whose routines were checked")
  message(STATUS "BLAS/LAPACK: every routine found (${FMU_LAPACK_LIBRARY})")
endif()

add_library(fmu_lapack INTERFACE)
target_link_libraries(fmu_lapack INTERFACE
  ${FMU_LAPACK_LIBRARY} ${FMU_BLAS_LIBRARY} ${FMU_LAPACK_EXTRA_LIBRARIES} m)
target_link_options(fmu_lapack INTERFACE -Wl,--undefined=xerbla_ -Wl,--undefined=dlamch_)
