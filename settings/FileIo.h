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
// cannot be read: Kind::NotRegularFile for a folder, FIFO, device or socket under the name
// (never opened in a way that could wait), Kind::LinkLoop for symbolic links that lead round
// in a circle.
std::optional<std::string> ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

// Throws FileError when ReplaceFileAtomically(path) would be refused, and changes nothing: Kind::ReadOnly
// for a file marked read-only (no write bit at all, also for root, or no write permission for
// this user), Kind::NotRegularFile for a folder, FIFO or device under the name, Kind::LinkLoop
// for symbolic links that lead round in a circle, Kind::OwnerNotKept for a file whose owner or
// group this user cannot give to a new file (another user's file, or a group the user is not
// in; root may keep any). A missing file is no problem. Lets a caller that replaces several
// files refuse before the first write.
void CheckReplaceable(const std::string& path);

// Makes what was renamed into folder durable (POSIX: fsync of the folder). Throws FileError.
void SyncFolder(const std::string& folder);

// The folder in which ReplaceFileAtomically(path) renames: that of the file path's links lead to (the
// folder of path itself when they cannot be followed). Never throws FileError.
std::string ReplacedFolder(const std::string& path);

// The folder part of path ("." when it has none; a root keeps its separator).
std::string FolderOf(std::string_view path);

// Replaces the file with exactly these bytes: CheckReplaceable first, then a temporary file
// (".zav_tmp_" and six letters or digits) in the same folder, every write checked, flushed to
// disk, put in the old file's place (a symbolic link is followed and its target replaced).
// POSIX: the temporary file takes the old file's owner, group, permissions, ACL and extended
// attributes and is renamed over it. Windows: ReplaceFileW over an existing file (its
// attributes, ACL and streams kept), MoveFileExW with write-through for a new one, each tried
// again for about a second while another program holds the file; long paths work. On any
// failure the temporary file is removed, the old file is left as it was, and FileError is
// thrown with the system's reason: Kind::OwnerNotKept or Kind::AttributesNotKept when the
// owner, group, ACL or an extended attribute could not be kept, the kinds of CheckReplaceable,
// or Kind::System.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files that a replacement cut short (a crash, a power cut) left in
// folder: regular files named exactly as ReplaceFileAtomically names them, nothing else, never through
// a symbolic link. Call it only with the folder's FolderLock held, so that no other instance
// is writing one of them. A file that cannot be removed is left as it is (nothing reads it).
// Throws FileError when the folder cannot be read.
void RemoveStaleTemporaryFiles(const std::string& folder);
