// What the command line reads and writes, as each system holds it: the arguments in the
// system's own characters, text for the user who started the program (standard output or
// error; on Windows, where a window program has no console, the parent's console or a box),
// and whether a box could be shown at all.
#pragma once

#include <QString>
#include <QStringList>

// Opens the null device (/dev/null; Windows: NUL) onto each of the standard descriptors 0, 1
// and 2 that is closed, so that no file, pipe or connection the program opens later takes one of
// their numbers and receives what is meant for standard input, output or error. Call it first in
// main, before anything opens a descriptor (the scripts' child inherits the result). Uses no Qt.
void OpenClosedStandardDescriptors();

// The arguments, the program's name first, aligned with argv. Linux: argv in the locale's
// encoding. Windows: the command line in UTF-16 (CommandLineToArgvW), so that a folder named
// outside the code page (ペット😀) arrives whole; argv decoded by the code page only where the
// two do not line up.
QStringList ProgramArguments(int argc, char** argv);

// Shows text (ending in a line end) to the user: standard error when toError, else standard
// output. On Windows, a handle that the parent gave (a file, a pipe) takes it in the code page;
// without one the parent's console takes it when there is one (AttachConsole), and otherwise a
// box shows it.
void ShowConsoleText(const QString& text, bool toError);

// Whether a window system is there to show a box on: always on Windows; elsewhere when an X
// or Wayland display is named.
bool HasDisplay();
