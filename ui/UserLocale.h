// The user's locale as the core needs it: plain values, no Qt in the signature.
#pragma once

#include <string>

// The decimal separator of the user's locale, as the settings' numbers are read with it.
std::string DecimalSeparator();
