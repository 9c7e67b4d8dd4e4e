// The Velkoran library keeps the standard behaviour.
#pragma once

#include "standard_traits.h"

struct LibraryTraits : StandardTraits {};
