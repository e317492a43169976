// Files of the system: where they are, reading them whole, and replacing them atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The folder that holds the running executable, with no trailing separator except at the
// file system's root. SetProgramFolder replaces it (tests point it at a temporary folder).
const std::string& ProgramFolder();
void SetProgramFolder(std::string folder);

// folder joined with name by exactly one separator, also when folder is a root ("/", "C:\").
std::string JoinPath(std::string_view folder, std::string_view name);

// The whole file, or nullopt when it does not exist. Throws FileError when it exists but
// cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

// Throws FileError when ReplaceFile(path) would be refused, and changes nothing: Kind::ReadOnly
// for a file marked read-only (no write permission), Kind::NotRegularFile for a folder, FIFO or
// device under the name, Kind::LinkLoop for symbolic links that lead round in a circle. A missing
// file is no problem. Lets a caller that replaces several files refuse before the first write.
void CheckReplaceable(const std::string& path);

// Makes what was renamed into folder durable (POSIX: fsync of the folder). Throws FileError.
void SyncFolder(const std::string& folder);

// The folder part of path ("." when it has none; a root keeps its separator).
std::string FolderOf(std::string_view path);

// Replaces the file with exactly these bytes: CheckReplaceable first, then a temporary file in the same folder, every write
// checked, flushed to disk, the old file's permissions kept, renamed over the old file (a
// symbolic link is followed and its target replaced). On any failure the temporary file is
// removed, the old file is left as it was, and FileError is thrown with the system's reason.
void ReplaceFile(const std::string& path, std::string_view bytes);
