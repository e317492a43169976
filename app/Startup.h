// Start-up of the program: the settings file, the settings record and the main window.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "SettingsRecord.h"
#include "basMain.h"

class frmMain;

// Names the program to the desktop: the desktop entry (also the Wayland app id) and the X
// window class "zav_setting", whatever name the executable was started by, which the entry's
// StartupWMClass gives. Call right after QApplication is made, before any window.
void SetDesktopIdentity();

// Whether a window system is there to show a box on: always on Windows; elsewhere when an X
// or Wayland display is named.
bool HasDisplay();

// A reason the program cannot start, in an error box when the window system shows windows
// (not on Qt's offscreen or minimal platforms, where nobody could close it). Needs QApplication.
void ShowStartProblem(const QString& text);

// Main: takes the lock on the program's folder, removes temporary files that an interrupted
// output left there. When zav_setting.ini is missing but both scripts are there, asks once
// whether to read the settings from the scripts. Creates zav_setting.ini from the template when
// it is missing, loads it (or, answered Yes, the scripts) into record, asking first whether a
// file without a byte-order mark that is valid UTF-8 is to be read as UTF-8 (the default answer
// keeps CP932), and shows the main window without waiting for it. The window holds the lock
// until it is destroyed. When another instance holds the folder, one box says so and Main
// gives nullptr: no window, and the caller ends the program. Once the window is up (the first turn of
// the event loop) one box tells about anything the load had to repair. When the file cannot
// be created or read, one box says so and the window opens with the template's values; when it
// could not be read, the window's output refuses to write (the file still holds the user's).
// tellFolder: the folder was chosen for the user (the per-user data folder), so the first start
// there, the one that creates the settings file, names it in the start box.
// record must outlive the window; the caller runs the event loop, which ends when the window
// closes.
std::unique_ptr<frmMain> Main(SettingsRecord& record, bool tellFolder = false);
