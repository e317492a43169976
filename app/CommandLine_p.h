// The command line's folder rules inside app/: what CommandLine.cpp shares with the system's
// own file (CommandLine_posix.cpp or CommandLine_win.cpp, chosen in CMake), and what that file
// supplies.
#pragma once

#include <filesystem>
#include <string>

#include "CommandLine.h"

namespace command_line {

// Paths travel as UTF-8, as the file access takes them; std::filesystem would read a plain
// string in the Windows code page.
std::filesystem::path PathOf(const std::string& utf8);
std::string TextOf(const std::filesystem::path& path);

}  // namespace command_line

// Supplied by the system's file.

// The rule that DefaultFolder follows on this system, as --help words it.
extern const DefaultFolderRule kDefaultFolderRule;

// The user's home folder from the user database, for when $HOME is unset; empty on a system
// without one.
std::string UserDatabaseHome();
