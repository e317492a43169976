// The rules of the file layer that every platform shares: the program's folder, paths joined
// and cut, the names of temporary files. The rest is the platform's (FileIo_posix.cpp,
// FileIo_win.cpp).
#include "FileIo.h"
#include "FileIo_p.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <system_error>

#include "FileError.h"
#include "FileFault.h"

namespace {

// The path is worked out once, on the first call, even if that call is SetProgramFolder's, which
// then overwrites it. Both accessors share this one string, so a reference got from ProgramFolder
// shows a later SetProgramFolder.
std::string& ProgramFolderStorage() {
    static std::string folder = FolderOf(file_io::ExecutablePath());
    return folder;
}

}  // namespace

// The match must stay exact, since RemoveStaleTemporaryFiles deletes by it. With a prefix of 9
// characters only names of 15 pass: ".zav_tmp_aB3xY9" does, ".zav_tmp_aB3" does not.
bool file_io::IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryRandomChars || !name.starts_with(kTemporaryPrefix)) {
        return false;
    }
    // mkstemp's own letters, ASCII whatever the locale says.
    return std::all_of(name.begin() + kTemporaryPrefix.size(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

FileError file_io::SystemErrorOfKind(const std::string& path, std::string reason, FileError::Action action,
                                     FileError::Kind kind, bool alwaysFolder, const std::string& folder) {
    // A file in use drops even a folder the caller gave, so that the error speaks of the file.
    std::string about = kind == FileError::Kind::InUse ? std::string() : folder;
    // The links are followed only when the kind needs a folder and the caller named none.
    if (about.empty() && alwaysFolder) about = ReplacedFolder(path);
    return FileError(path, std::move(reason), action, kind, std::move(about));
}

// Cuts at the last separator: "/a/b" gives "/a", "/a/b/" gives "/a/b", and "name" gives ".". For
// "/a" the cut is 0 and the root's length 1, so the separator stays and the result is "/", not an
// empty text.
std::string FolderOf(std::string_view path) {
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (file_io::IsSeparator(path[i])) cut = i;
    }
    if (cut == std::string_view::npos) return ".";
    // A root folder keeps its separator: "/" or "C:\".
    const bool isRoot = cut + 1 == file_io::RootLength(path);
    return std::string(path.substr(0, isRoot ? cut + 1 : cut));
}

// The length test comes first, so back() is never called on an empty path and "/" is left whole.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > file_io::RootLength(path) && file_io::IsSeparator(path.back())) path.pop_back();
    return path;
}

const std::string& ProgramFolder() { return ProgramFolderStorage(); }

void SetProgramFolder(std::string folder) { ProgramFolderStorage() = std::move(folder); }

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder adds no separator: otherwise a relative name would turn into one below the
    // root.
    if (!path.empty() && !file_io::IsSeparator(path.back())) path += file_io::PreferredSeparator();
    path += name;
    return path;
}

std::optional<std::vector<std::string>> ListFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The UTF-8 text as the path's own characters: a narrow string is the ANSI code page on Windows.
    fs::directory_iterator entry(fs::path(std::u8string(folder.begin(), folder.end())), error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    // Stepped by hand with an error code, because a range-based for would throw when a step fails.
    for (const fs::directory_iterator end; entry != end;) {
        const std::u8string name = entry->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
        entry.increment(error);
        // A listing that breaks off is dropped whole, or callers would take the part for
        // everything.
        if (error) return std::nullopt;
    }
    return names;
}

namespace {

namespace fs = std::filesystem;

// The armed fault: its step (1-based, 0 for none) and the system's code, read by every
// replacement, whichever thread runs it.
std::atomic<int> g_faultStep{0};
std::atomic<int> g_faultCode{0};

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// A failure of the standard library's file system calls in the file layer's own terms.
FileError FolderError(const std::string& path, const std::error_code& code, FileError::Action action) {
    using Kind = FileError::Kind;
    // Codes not matched below stay Kind::System, among them the file_exists that RenamePath passes
    // in.
    Kind kind = Kind::System;
    bool aboutFolder = false;
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted) {
        kind = Kind::NoPermission;
    } else if (code == std::errc::read_only_file_system) {
        kind = Kind::ReadOnlyFileSystem;
        aboutFolder = true;
    } else if (code == std::errc::no_space_on_device) {
        kind = Kind::DiskFull;
        aboutFolder = true;
    } else if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory) {
        kind = Kind::FolderMissing;
        aboutFolder = true;
    }
    return FileError(path, code.message(), action, kind, aboutFolder ? FolderOf(path) : std::string());
}

}  // namespace

void InjectFileFault(FileStep step, FileFault fault) {
    // The code is stored before the step, so a thread that sees the new step also finds its code.
    g_faultCode = file_io::SystemCodeOf(fault);
    g_faultStep = static_cast<int>(step) + 1;
}

void ClearFileFault() { g_faultStep = 0; }

// Steps are stored one higher than their enum value, Write as 1 and Rename as 3, which leaves 0
// free for "none". ClearFileFault can therefore leave the old code in place.
int InjectedFault(FileStep step) { return g_faultStep == static_cast<int>(step) + 1 ? g_faultCode.load() : 0; }

namespace {
std::atomic<bool> g_readsStalled{false};
}  // namespace

void StallReads(bool stalled) { g_readsStalled = stalled; }

void WaitWhileReadsStalled() {
    while (g_readsStalled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CreateFolders(const std::string& folder) {
    const fs::path path = PathOf(folder);
    std::error_code code;
    // A folder that already exists returns here, before its permissions could be changed.
    if (fs::is_directory(path, code)) return;
    // Parents are made first, by recursion. A root is its own parent, and the comparison ends the
    // recursion there.
    if (path.has_parent_path() && path.parent_path() != path) CreateFolders(Utf8Of(path.parent_path()));
    // create_directory also returns false, but without an error, when the folder is there by now,
    // for example made by the recursion for a path with a trailing separator. Only a set code is a
    // failure.
    if (!fs::create_directory(path, code) && code) throw FolderError(folder, code, FileError::Action::Write);
    // Drafts and earlier outputs are the user's own: nobody else reads them.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, code);
}

bool IsFolder(const std::string& path) {
    std::error_code code;
    // symlink_status looks at the link itself, so a link to a folder gives false.
    return fs::is_directory(fs::symlink_status(PathOf(path), code));
}

void RemovePath(const std::string& path) {
    std::error_code code;
    // remove_all deletes a symbolic link and not what it points to, and reports no error for a
    // missing path.
    fs::remove_all(PathOf(path), code);
    if (code) throw FolderError(path, code, FileError::Action::Write);
}

void RenamePath(const std::string& from, const std::string& to) {
    std::error_code code;
    // Checked first because a POSIX rename silently replaces an existing file. As links are not
    // followed, a link to nothing also counts as taken.
    if (fs::exists(fs::symlink_status(PathOf(to), code))) {
        throw FolderError(to, std::make_error_code(std::errc::file_exists), FileError::Action::Write);
    }
    fs::rename(PathOf(from), PathOf(to), code);
    if (code) throw FolderError(from, code, FileError::Action::Write);
}

std::uintmax_t FolderSize(const std::string& folder) {
    std::uintmax_t total = 0;
    std::error_code code;
    fs::recursive_directory_iterator it(PathOf(folder), code);
    // A folder that is missing or cannot be opened counts as 0, not as an error.
    if (code) return 0;
    for (; it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file(code) && !it->is_symlink(code)) total += it->file_size(code);
        if (code) code.clear();
    }
    return total;
}
