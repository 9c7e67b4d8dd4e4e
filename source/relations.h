// Relations switch only at events: evaluateRelation decides a relation's new
// truth value with a hysteresis offset (its event epsilon), asks for another
// event iteration when the value changed, and widens the epsilon of a
// relation that keeps sitting on its switching point.
#pragma once

#include "model_contract.h"

// Relation forms as (kind, invert): a > b is (0, 0), a < b is (1, 0),
// a <= b is (0, 1); the crossing value is always a - b.
enum : int { relationAbove = 0, relationBelow = 1 };

void evaluateRelation(const char *relationText, const char *crossingText, int *state,
                      double *memory, double *sign, double eps, double value, int initial,
                      int flags, int *iterate, int kind, int invert, int offsetMode,
                      double threshold, int lateIteration);

// The step generated code takes for relation k wherever it computes it: the
// relation is re-decided only while eventFlag is set, both indicators of its
// pair follow the crossing value, and the stored state is its result.
// Inline, so that between events a relation costs a few stores and no call.
inline int relationStep(int k, const char *relationText, const char *crossingText, double scale,
                        double value, int kind, int invert, double *Z, const int *IUSER) {
  RelationSlot &r = relationSlots[k];
  const double magnitude = scale < 0 ? -scale : scale;
  r.scale = magnitude > 1 ? magnitude : 1;
  r.value = value;
  if (eventFlag)
    evaluateRelation(relationText, crossingText, &r.state, &r.epsilonMemory, &r.crossingSign,
                     eventEpsilon * r.scale, r.value, initialFlag, IUSER[iuserMessageFlags],
                     &iterateAgain, kind, invert, r.evaluated, r.scale * 1e-4,
                     eventIterationRound > 5);
  Z[2 * k - 2] = Z[2 * k - 1] = r.value - r.epsilonMemory;
  r.evaluated = 1;
  return r.state;
}
