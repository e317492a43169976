// What the shared rules of the file layer (FileIo.cpp) and its platform files tell each other;
// not for callers of FileIo.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "FileError.h"
#include "FileFault.h"

namespace file_io {

// What ReplaceFileAtomically names its temporary files: this prefix and the six characters
// mkstemp adds.
inline constexpr std::string_view kTemporaryPrefix = ".zav_tmp_";
inline constexpr std::size_t kTemporaryRandomChars = 6;

// Whether name is one ReplaceFileAtomically gives a temporary file.
bool IsTemporaryName(std::string_view name);

// The platform's: whether c separates folders ("/"; "\" and "/" on Windows), the one it
// writes, and the length of the root at the start of path whose separator a folder keeps
// ("/" 1, "C:\" 3, 0 for none).
bool IsSeparator(char c);
char PreferredSeparator();
std::size_t RootLength(std::string_view path);

// The platform's system error code for an injected fault (FileFault.h).
int SystemCodeOf(FileFault fault);

// The failure of a system call on path, of kind, worded by the system as reason. alwaysFolder:
// the kind is always the folder's (a full disk, a read-only file system, a missing folder),
// the folder being path's as ReplacedFolder finds it when folder is empty; otherwise the
// failure is folder's when folder is set (a file in use never is).
FileError SystemErrorOfKind(const std::string& path, std::string reason, FileError::Action action,
                            FileError::Kind kind, bool alwaysFolder, const std::string& folder);

// The running executable's path, UTF-8 ("." when the system does not tell).
std::string ExecutablePath();

}  // namespace file_io
