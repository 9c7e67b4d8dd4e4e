// Runs a call that must end in a fatal model error and returns the error's
// message line of the report.
#pragma once

#include <functional>
#include <string>

std::string fatalMessage(const std::function<void()> &call);
