// The end of the session as the system tells it: a logout or shutdown, SIGTERM and SIGHUP on
// POSIX systems, WM_ENDSESSION on Windows. The program has a moment to keep what it holds.
#pragma once

#include <functional>

class QObject;

// From now on, save runs on the window's thread when the session ends or the system asks the
// program to end. A request to end (a signal) then quits the event loop; a session manager's
// request to save (logout) only saves, and the program ends when the system says so.
// owner: save is not run after owner is destroyed.
void WatchSessionEnd(QObject* owner, std::function<void()> save);
