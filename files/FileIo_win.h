// What the Windows files share of the file layer: UTF-8 in and out of the wide functions, the
// executable's path, the system's errors. Included only by Windows files (and Windows-only tests).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "FileError.h"

// UTF-8 to UTF-16 and back, as they stand (an invalid sequence becomes U+FFFD).
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The running executable's path as the system gives it; empty when it does not tell.
std::wstring WideExecutablePath();

// The UTF-16 form of a UTF-8 path for the wide functions, a long one in its \\?\ form.
std::wstring WidePath(const std::string& utf8);

// The system's own text for a GetLastError() code, in the user's language.
std::string SystemReason(DWORD code);

// The failure of a system call on the file path, its kind read from the system's error code:
// no permission, read-only file system or medium, disk full, quota used up, folder missing,
// file in use; Kind::System with the system's own reason for the rest. folder: set when the
// call worked on the folder (made or renamed a file in it, opened it), so that a refusal is
// the folder's; a full disk, a read-only file system and a missing folder are always the
// folder's (path's folder when folder is empty).
FileError SystemError(const std::string& path, DWORD code, const std::string& folder = {},
                      FileError::Action action = FileError::Action::Write);
