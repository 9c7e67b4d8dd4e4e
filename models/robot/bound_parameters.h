// Helpers shared by the two halves of the robot's bound-parameter section.
#pragma once

namespace robot {

// A quotient whose zero denominator is a fatal model error naming both sides;
// a NaN denominator is divided.
double guardedQuotient(const char *numeratorText, double numerator, const char *denominatorText,
                       double denominator);

// Makes a call text the whole function stack, so that a fatal error inside a
// library function reports it under the function's own name.
void enterCallSite(const char *callText);

// The end of the section, after the drives: the negated gravity value in the
// bodies and the packed materials of the visual shapes.
void bindGravityAndMaterials(const double *DP, double *W);

}  // namespace robot
