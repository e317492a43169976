// What the POSIX files of the settings layer share. Included only by POSIX files.
#pragma once

#include <string>

#include "FileError.h"

// The system's own text for an errno code, in the user's language.
std::string SystemReason(int code);

// The failure of a system call on the file path, its kind read from the system's error code:
// no permission, read-only file system or medium, disk full, quota used up, folder missing,
// file in use; Kind::System with the system's own reason for the rest. folder: set when the
// call worked on the folder (made or renamed a file in it, opened it), so that a refusal is
// the folder's; a full disk, a read-only file system and a missing folder are always the
// folder's (path's folder when folder is empty).
FileError SystemError(const std::string& path, int code, const std::string& folder = {},
                      FileError::Action action = FileError::Action::Write);
