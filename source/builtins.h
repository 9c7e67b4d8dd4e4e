// Small Modelica built-ins and shared computations of generated code:
// homotopy, the start time, the memory accessors, visual shape codes and
// materials, and the smooth splice of a blend between two expressions.
#pragma once

double homotopy(double actual, double simplified);
double getStartTime();
double getMemory(const double *values, int size1, int size2);
double putMemory(int store, double *target, int size1, int size2, double value);

int shapeTypeCode(const char *shapeName);
double packMaterial(double red, double green, double blue, double specular);

double spliceWeight(double x, double dx);
double spliceWeightDerivative(double x, double dx, double derx, double derdx);
double spliceFunctionDerivative(double pos, double neg, double x, double dx, double dpos,
                                double dneg, double derx, double derdx);
