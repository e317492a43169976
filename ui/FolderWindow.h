// The window that holds a folder, found again by a second start on the same folder, where the
// system lets a program bring another program's window to the front.
#pragma once

#include <string>

class QWidget;

// Marks window as the one that holds folder, so that RaiseFolderWindow finds it; a window
// marked again is found by its last folder only. Windows: a property of the window holding an
// atom of the folder's path, letter case aside (paths of up to 255 characters; a longer one is
// not marked). Elsewhere nothing: a desktop decides itself
// which window comes to the front.
void MarkFolderWindow(QWidget& window, const std::string& folder);

// Restores and brings to the front the window marked for folder (Windows may only flash it);
// false when none was found, and always where windows are not marked.
bool RaiseFolderWindow(const std::string& folder);
