// The reference BLAS and LAPACK routines the runtime and generated code call,
// declared as gfortran passes them: every argument by reference, and one
// hidden length (size_t) per CHARACTER argument, after all others.
#pragma once

#include <cstddef>

extern "C" {
// BLAS
double dasum_(const int *n, const double *x, const int *incx);
void daxpy_(const int *n, const double *alpha, const double *x, const int *incx, double *y,
            const int *incy);
void dcopy_(const int *n, const double *x, const int *incx, double *y, const int *incy);
double ddot_(const int *n, const double *x, const int *incx, const double *y, const int *incy);
double dnrm2_(const int *n, const double *x, const int *incx);
void dscal_(const int *n, const double *alpha, double *x, const int *incx);
void dswap_(const int *n, double *x, const int *incx, double *y, const int *incy);
int idamax_(const int *n, const double *x, const int *incx);
void dgemm_(const char *transa, const char *transb, const int *m, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc, std::size_t transaLength,
            std::size_t transbLength);
void dgemv_(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy, std::size_t transLength);
void dger_(const int *m, const int *n, const double *alpha, const double *x, const int *incx,
           const double *y, const int *incy, double *a, const int *lda);
void dtrsm_(const char *side, const char *uplo, const char *transa, const char *diag, const int *m,
            const int *n, const double *alpha, const double *a, const int *lda, double *b,
            const int *ldb, std::size_t sideLength, std::size_t uploLength,
            std::size_t transaLength, std::size_t diagLength);
void dtrsv_(const char *uplo, const char *trans, const char *diag, const int *n, const double *a,
            const int *lda, double *x, const int *incx, std::size_t uploLength,
            std::size_t transLength, std::size_t diagLength);

// LAPACK
void dgeequ_(const int *m, const int *n, const double *a, const int *lda, double *r, double *c,
             double *rowcnd, double *colcnd, double *amax, int *info);
void dlaqge_(const int *m, const int *n, double *a, const int *lda, const double *r,
             const double *c, const double *rowcnd, const double *colcnd, const double *amax,
             char *equed, std::size_t equedLength);
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
double dlange_(const char *norm, const int *m, const int *n, const double *a, const int *lda,
               double *work, std::size_t normLength);
void dgecon_(const char *norm, const int *n, const double *a, const int *lda, const double *anorm,
             double *rcond, double *work, int *iwork, int *info, std::size_t normLength);
void dgetrs_(const char *trans, const int *n, const int *nrhs, const double *a, const int *lda,
             const int *ipiv, double *b, const int *ldb, int *info, std::size_t transLength);
void dgeqpf_(const int *m, const int *n, double *a, const int *lda, int *jpvt, double *tau,
             double *work, int *info);
void dlaic1_(const int *job, const int *j, const double *x, const double *sest, const double *w,
             const double *gamma, double *sestpr, double *s, double *c);
void dtzrqf_(const int *m, const int *n, double *a, const int *lda, double *tau, int *info);
void dorm2r_(const char *side, const char *trans, const int *m, const int *n, const int *k,
             const double *a, const int *lda, const double *tau, double *c, const int *ldc,
             double *work, int *info, std::size_t sideLength, std::size_t transLength);
void dlatzm_(const char *side, const int *m, const int *n, const double *v, const int *incv,
             const double *tau, double *c1, double *c2, const int *ldc, double *work,
             std::size_t sideLength);

// The library's own argument-error handler, linked in place of the reference
// one (which would stop the host process): it reports the routine and the
// argument, sets modelStatus to 1 and returns, so the routine returns too.
void xerbla_(const char *routineName, const int *argumentIndex, std::size_t nameLength);
// The machine parameters (linked in place of the reference's, same values).
double dlamch_(const char *cmach, std::size_t cmachLength);
}

// Set by xerbla_ until taken: the text of the last argument error, or null.
const char *takeLapackArgumentError();
// After a call: a pending argument error becomes a fatal model error.
void checkLapackArguments();
