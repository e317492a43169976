// What the program asks of the user's desktop.
#pragma once

#include <string>

class QString;

// Opens path (UTF-8) as the desktop opens it, without waiting: a folder in the file manager
// (Explorer on Windows), a page in the default browser. False when the desktop has nothing to
// open it with.
bool OpenInDesktop(const std::string& path);

// Puts text on the system's clipboard. Another program may hold the clipboard open for a moment
// (on Windows the clipboard is then refused): the text is put again, a few times within a
// third of a second, until the clipboard gives it back. False when it never did.
bool PutOnClipboard(const QString& text);
