// What the program asks of the user's desktop.
#pragma once

#include <string>

// Opens folder in the desktop's file manager (Explorer on Windows), without waiting for it.
void OpenFolder(const std::string& folder);
