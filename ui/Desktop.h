// What the program asks of the user's desktop.
#pragma once

#include <string>

// Opens path (UTF-8) as the desktop opens it, without waiting: a folder in the file manager
// (Explorer on Windows), a page in the default browser. False when the desktop has nothing to
// open it with.
bool OpenInDesktop(const std::string& path);
