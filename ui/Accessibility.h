// What screen readers hear of the window's controls beyond Qt's own (AT-SPI on Linux, UI
// Automation on Windows).
#pragma once

// A plain top-level widget is a frame (a window of its own) named by its title, and a
// drop-down list is named by its accessible name, its current choice being its value. Qt's own
// Linux drop-down list takes the current choice as its name. Installed once for the whole
// program; safe to call again.
void InstallAccessibleRoles();
