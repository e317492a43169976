// Files of the system: where they are, reading them whole, and replacing them atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder that holds the running executable, with no trailing separator except at the
// file system's root. SetProgramFolder replaces it (tests point it at a temporary folder).
const std::string& ProgramFolder();
void SetProgramFolder(std::string folder);

// folder joined with name by exactly one separator, also when folder is a root ("/", "C:\").
std::string JoinPath(std::string_view folder, std::string_view name);

// The whole file, or nullopt when it does not exist. Every read names the limit fit for its
// file. Throws FileError when it exists but cannot be read: Kind::TooLarge for a file larger
// than limit bytes (refused by its size before any byte is read, or once limit + 1 bytes have
// come from a file that grew), Kind::NotRegularFile for a folder, FIFO, device, socket or a
// file of the system's own (/proc, /sys) under the name, checked on the opened file, which is
// opened so that it cannot wait; Kind::LinkLoop for symbolic links that lead round in a circle.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit);

bool FileExists(const std::string& path);

// The names of what folder holds ("." and ".." left out), UTF-8 and exactly as the file system
// keeps them, also where it matches names regardless of case; in no particular order. nullopt
// when folder is no folder or cannot be read. Never throws FileError.
std::optional<std::vector<std::string>> ListFolder(const std::string& folder);

// Where the symbolic links (Windows: reparse points and junctions, and what the system's final
// path of the file shows) at path finally lead, when that lies
// outside the folder that holds path (FolderOf(path), both with their links resolved); nullopt
// for a file that is no link, a link that stays inside that folder or beneath it, a missing
// file, and a link into a folder that does not exist (nothing can be written there). A link
// whose target folder cannot be resolved for another reason counts as leading out. Never
// throws FileError.
std::optional<std::string> LinkTargetOutsideFolder(const std::string& path);

// Whether ReplaceFileAtomically may write through a link that leads out of the file's folder.
enum class OutsideLink { Refuse, Follow };

// Throws FileError when ReplaceFileAtomically(path) would be refused, and changes nothing:
// Kind::ReadOnly (a file its owner or root could make writable), Kind::NoPermission (a folder
// this user may not write into, or another user's file this user may not write),
// Kind::NotRegularFile (a folder, FIFO or device), Kind::LinkLoop, Kind::LinkLeavesFolder (see
// ReplaceFileAtomically), or Kind::OwnerNotKept (an owner or group this user cannot give a new file). A missing file is no problem. Lets a
// caller that replaces several files refuse before the first write.
void CheckReplaceable(const std::string& path, OutsideLink outside = OutsideLink::Refuse);

// Makes what was renamed into folder durable (POSIX: fsync of the folder). Throws FileError.
void SyncFolder(const std::string& folder);

// The folder in which ReplaceFileAtomically(path) renames: that of the file path's links lead to (the
// folder of path itself when they cannot be followed). Never throws FileError.
std::string ReplacedFolder(const std::string& path);

// The folder part of path ("." when it has none; a root keeps its separator).
std::string FolderOf(std::string_view path);

// path without separators at its end; a root ("/", "C:\") keeps its own.
std::string WithoutTrailingSeparators(std::string path);

// Replaces the file (a symbolic link's target) with exactly these bytes, keeping what the old
// file carries (owner, permissions, ACL, attributes), or leaves it as it was: CheckReplaceable,
// then a temporary file (".zav_tmp_" and six letters or digits) beside it, written, flushed to
// disk and put in its place. A link that leads out of the file's folder (LinkTargetOutsideFolder)
// is written through only with OutsideLink::Follow, else refused with Kind::LinkLeavesFolder
// before anything is written. Throws FileError with CheckReplaceable's kinds,
// Kind::LinkLeavesFolder, Kind::OwnerNotKept or Kind::AttributesNotKept when something could not
// be kept, else Kind::System.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           OutsideLink outside = OutsideLink::Refuse);

// Removes the temporary files that a replacement cut short (a crash, a power cut) left in
// folder: regular files named exactly as ReplaceFileAtomically names them, nothing else, never through
// a symbolic link. Call it only with the folder's FolderLock held, so that no other instance
// is writing one of them. A file that cannot be removed is left as it is (nothing reads it).
// Throws FileError when the folder cannot be read.
void RemoveStaleTemporaryFiles(const std::string& folder);

// Folders of the per-user state: made, listed and cleared by the program itself. Each throws
// FileError (Kind from the system's error) and changes nothing it cannot.

// Makes folder and every missing folder above it, private to this user where the system has
// such rights (0700 on POSIX). An existing folder is no problem.
void CreateFolders(const std::string& folder);

// Whether a folder (not a file, not a link to one) stands under path.
bool IsFolder(const std::string& path);

// Removes the file, or the folder with everything in it; a missing path is no problem.
void RemovePath(const std::string& path);

// Renames from to to, in the same folder or within the same file system; to must not exist.
void RenamePath(const std::string& from, const std::string& to);

// The sum of the sizes of the regular files in folder and below it; links are not followed.
std::uintmax_t FolderSize(const std::string& folder);

// The canonical form of an existing folder's path, links followed: two paths that name the same
// folder give the same text (on Windows also whatever their case). folder itself when it cannot
// be resolved.
std::string CanonicalFolder(const std::string& folder);
