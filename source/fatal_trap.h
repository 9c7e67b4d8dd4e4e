// The error trap: fatal model errors throw this private type and the driver
// catches it, so a fatal error ends the evaluation with QiErr 1 and unwinds
// every frame in between. It never leaves the model library.
#pragma once

struct ModelFatalTrap {};
