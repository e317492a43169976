/*
 * Marks no window, so raising one reports failure at once.
 */
#include "FolderWindow.h"

void MarkFolderWindow(QWidget&, const std::string&) {}

bool RaiseFolderWindow(const std::string&) { return false; }
