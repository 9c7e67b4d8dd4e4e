// Runtime unit tests run the standard flavour of the runtime.
#pragma once
#include "../../../models/drivetrain/library_traits.h"
