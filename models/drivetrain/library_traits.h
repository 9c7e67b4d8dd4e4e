// What sets the Ambrell library apart from the standard behaviour.
#pragma once

#include "standard_traits.h"

struct LibraryTraits : StandardTraits {
  static constexpr bool logsLifecycle = true;
};
