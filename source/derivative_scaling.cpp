// Derivative scaling near predicted crossings: when an indicator (or the next
// time event) is predicted to cross within the coming reference step, the
// derivatives are scaled so that an integrator lands near the crossing.
// Active only when IUSER[0] is non-zero, which the FMI layer never sets.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "model_contract.h"

namespace {

struct ScalingHistory {
  double h = 0, tE = 1e30, tL = -1e30, t1 = 0, t2 = 0;
  double r = 1, rPrev = 1, tLow = -1e30, tHigh = -1e30, f = 1, g = 1;
  std::vector<double> zA, zB, zC, zN;
};
ScalingHistory history;

bool evaluatedRelationOf(int i) { return relationSlots[i / 2 + 1].evaluated != 0; }

// Fraction of the reference step after which indicator i is predicted to
// cross zero, or a value outside (0, 2) when no crossing is predicted.
double predictedCrossing(const ScalingHistory &s, int i, double z) {
  const double zA = s.zA[i], zB = s.zB[i], zC = s.zC[i];
  const double d = (z - zA) / s.r;
  double c = -z / d + 0.19999999999999996;
  const bool approaching = zA > 0 ? zB > zA : zA > zB;
  if (s.t2 > -1e30 && approaching) {
    const double r = s.r, rPrev = s.rPrev, sum = r + rPrev;
    const double q = r * sum * rPrev;
    const double b = (sum * sum * (zA - z) - r * r * (zB - z)) / q;
    const double a = 4 * z * (r * (zB - z) - sum * (zA - z)) / q;
    const bool olderApproaching = zA > 0 ? zC > zB : zB > zC;
    const double m = olderApproaching ? 0.4 : 0.7;
    const double k = a > 0 ? 1 + m : 1 - m;
    const double discriminant = b * b - a * k;
    if (discriminant >= 0) {
      const double sgn = b > 0 ? 1.0 : -1.0;
      const double c2 = -2 * z / (-b - sgn * std::sqrt(discriminant)) + 0.040000000000000036;
      if (c2 > -0.5 && c2 < 2.5) c = c2;
    }
  }
  return c;
}

}  // namespace

void clearDerivativeScalingHistory() {
  for (std::vector<double> *samples : {&history.zA, &history.zB, &history.zC, &history.zN})
    for (double &z : *samples) z = 0.0;
}

void scaleDerivatives(double t, int initial, int event, const double *Z, int relations, double *F, int count,
                      double *DUSER) {
  ScalingHistory &s = history;
  const int indicators = 2 * relations;
  if (initial) {
    s = ScalingHistory{};
    s.t1 = s.t2 = t;
  }
  // Sized at initialisation, and also when scaling starts without one.
  if (initial || s.zN.size() != static_cast<size_t>(indicators)) {
    s.zA.assign(indicators, 0.0), s.zB = s.zC = s.zN = s.zA;
  }
  if (s.h == 0 && t > s.tE) s.h = t - s.tE;
  if (event) s.tE = t;
  if (t > s.tL) {
    s.t2 = s.tL;
    s.rPrev = s.r;
    if (s.h != 0) s.r = ((s.tLow <= t && t < s.tHigh) ? s.tLow - s.t1 : t - s.t1) / s.h;
    s.zC = s.zB, s.zB = s.zA, s.zA = s.zN;
  }
  for (int i = 0; i < indicators; ++i) s.zN[i] = evaluatedRelationOf(i) ? Z[i] : 0.0;

  if (s.h != 0 && t >= s.tHigh) {
    s.f = 0;
    const double cTime = (DUSER[duserNextTimeEvent] - t) / s.h;
    if (cTime > 0 && cTime < 2) s.f = cTime;
    for (int i = 0; i < indicators; ++i) {
      const double z = Z[i];
      const double d = (z - s.zA[i]) / s.r;
      const int pair = i - i % 2;
      const bool sameSigns = (Z[pair] > 0) == (Z[pair + 1] > 0);
      if (z * (z + 2.4 * d) < 0 && evaluatedRelationOf(i) && sameSigns) {
        const double c = predictedCrossing(s, i, z);
        if (c > 0 && c < 2 && c > s.f) s.f = c;
      }
    }
    if (s.f > 0 && s.f < 1) {
      s.g = 2 - s.f;
      s.tLow = t + 0.9999999999 * s.h;
      s.tHigh = t + 1.9999999999 * s.h;
    } else {
      s.g = 1;
      s.tLow = s.tHigh = t;
    }
  }
  s.tL = t;
  s.t1 = t;
  DUSER[duserDerivativeScale] = 1;
  if (t < s.tLow) {
    DUSER[duserDerivativeScale] = s.f;
    for (int i = 0; i < count; ++i) F[i] *= s.f;
  } else if (t < s.tHigh) {
    DUSER[duserDerivativeScale] = s.g;
    for (int i = 0; i < count; ++i) F[i] *= s.g;
    s.t1 = s.tLow;
  }
}
