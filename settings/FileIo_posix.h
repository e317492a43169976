// What the POSIX files of the settings layer share. Included only by POSIX files.
#pragma once

#include <string>

// The system's own text for an errno code, in the user's language.
std::string SystemReason(int code);
