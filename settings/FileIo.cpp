#include "FileIo.h"

#include "Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
#else
constexpr char kSeparator = '/';
bool IsSeparator(char c) { return c == '/'; }
#endif

// What ReplaceFileAtomically names its temporary files: this prefix and the six characters mkstemp adds.
constexpr std::string_view kTemporaryPrefix = ".zav_tmp_";
constexpr std::size_t kTemporaryRandomChars = 6;

bool IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryRandomChars || !name.starts_with(kTemporaryPrefix)) {
        return false;
    }
    // mkstemp's own letters, ASCII whatever the locale says.
    return std::all_of(name.begin() + kTemporaryPrefix.size(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::string InitialProgramFolder() {
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const int len = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr);
    std::string exe(static_cast<std::size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), exe.data(), len, nullptr, nullptr);
#else
    std::vector<char> buffer(PATH_MAX);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    std::string exe = n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string(".");
#endif
    const std::size_t cut = exe.find_last_of(kSeparator == '/' ? "/" : "\\/");
    if (cut == std::string::npos) return ".";
    // A root folder keeps its separator: "/" or "C:\".
    const bool isRoot = cut == 0 || (cut == 2 && exe[1] == ':');
    return exe.substr(0, isRoot ? cut + 1 : cut);
}

std::string& ProgramFolderStorage() {
    static std::string folder = InitialProgramFolder();
    return folder;
}

#ifndef _WIN32
FileError NotRegularFile(const std::string& path, mode_t mode, FileError::Action action) {
    return FileError(path, SystemReason(S_ISDIR(mode) ? EISDIR : EINVAL), action, FileError::Kind::NotRegularFile);
}

// The file a path names, with symbolic links followed, so that replacing a linked settings
// file replaces its target and keeps the link. Never gives back a link: rename would put a
// regular file in its place.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    // Linux follows at most 40 links in one lookup; stat has said ELOOP for longer chains.
    for (int depth = 0; depth <= 40; ++depth) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buffer(PATH_MAX);
        const ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0) throw FileError(path, SystemReason(errno));
        if (n == 0 || static_cast<std::size_t>(n) >= buffer.size()) throw FileError(path, SystemReason(ENAMETOOLONG));
        std::string target(buffer.data(), static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const std::size_t cut = current.find_last_of('/');
            target = cut == std::string::npos ? target : current.substr(0, cut + 1) + target;
        }
        current = target;
    }
    throw FileError(path, SystemReason(ELOOP), FileError::Action::Write, FileError::Kind::LinkLoop);
}

// Collects the first error that libacl or libattr reports, with its errno.
struct CopyErrors {
    error_context context{&Record, nullptr, nullptr};
    int code = 0;

    static void Record(error_context* context, const char*, ...) {
        auto* self = reinterpret_cast<CopyErrors*>(context);
        if (self->code == 0) self->code = errno;
    }
    int Code() const { return code != 0 ? code : errno; }
};

bool MayGiveGroup(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups.data()) < 0) return false;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Only root may give a file to another user or to a group it is not in.
bool MayKeepOwner(const struct stat& st) {
    if (geteuid() == 0) return true;
    return st.st_uid == geteuid() && MayGiveGroup(st.st_gid);
}

// Gives the temporary file fd what the old file target has: owner and group, mode, ACL and
// extended attributes, in that order (a change of owner clears set-id bits, and the ACL
// holds the group's own rights where the mode's group bits hold only the ACL's mask).
void KeepOldFileAttributes(const std::string& path, const std::string& target, const struct stat& old,
                           int fd, const std::string& temp) {
    struct stat mine {};
    if (fstat(fd, &mine) != 0) throw FileError(path, SystemReason(errno));
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0) {
        throw FileError(path, SystemReason(errno), FileError::Action::Write, FileError::Kind::OwnerNotKept);
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) throw FileError(path, SystemReason(errno));

    // A file the user may write but not read still gives its ACL by name.
    const int source = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    CopyErrors errors;
    const bool copied =
        source >= 0 ? perm_copy_fd(target.c_str(), source, temp.c_str(), fd, &errors.context) == 0 &&
                          attr_copy_fd(target.c_str(), source, temp.c_str(), fd, nullptr, &errors.context) == 0
                    : perm_copy_file(target.c_str(), temp.c_str(), &errors.context) == 0 &&
                          attr_copy_file(target.c_str(), temp.c_str(), nullptr, &errors.context) == 0;
    const int code = copied ? 0 : errors.Code();
    if (source >= 0) close(source);
    if (!copied) throw FileError(path, SystemReason(code), FileError::Action::Write, FileError::Kind::AttributesNotKept);
}

void WriteAll(const std::string& path, int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, SystemReason(errno));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}
#endif

}  // namespace

#ifdef _WIN32
std::wstring WidePath(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    // A path of MAX_PATH (260) characters or more is only reachable in its \\?\ form, which
    // the system takes as it stands: made from the full path, with "." and ".." resolved.
    if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\?\\")) return wide;
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return wide;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return wide;
    full.resize(written);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string SystemReason(unsigned long code) {
    wchar_t* text = nullptr;
    // Language 0: the user's own language, as the system words its messages for them.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (text) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        reason.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
        WideCharToMultiByte(CP_UTF8, 0, text, -1, reason.data(), n, nullptr, nullptr);
        LocalFree(text);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
    if (reason.empty()) reason = "Windows error " + std::to_string(code);
    return reason;
}
#else
std::string SystemReason(int code) { return std::strerror(code); }
#endif

std::string FolderOf(std::string_view path) {
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i])) cut = i;
    }
    if (cut == std::string_view::npos) return ".";
    const bool isRoot = cut == 0 || (kSeparator == '\\' && cut == 2 && path[1] == ':');
    return std::string(path.substr(0, isRoot ? cut + 1 : cut));
}

std::string ReplacedFolder(const std::string& path) {
#ifndef _WIN32
    try {
        return FolderOf(ResolveLinks(path));
    } catch (const FileError&) {
    }
#endif
    return FolderOf(path);
}

const std::string& ProgramFolder() { return ProgramFolderStorage(); }

void SetProgramFolder(std::string folder) { ProgramFolderStorage() = std::move(folder); }

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !IsSeparator(path.back())) path += kSeparator;
    path += name;
    return path;
}

bool FileExists(const std::string& path) {
#ifdef _WIN32
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
#endif
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const auto readError = [&path](auto code) { return FileError(path, SystemReason(code), FileError::Action::Read); };
#ifdef _WIN32
    if (!FileExists(path)) return std::nullopt;
    if (GetFileAttributesW(WidePath(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
        throw FileError(path, SystemReason(ERROR_DIRECTORY), FileError::Action::Read, FileError::Kind::NotRegularFile);
    }
    std::ifstream in(WidePath(path).c_str(), std::ios::binary);
    if (!in) throw readError(GetLastError());
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw readError(GetLastError());
    return std::move(content).str();
#else
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        if (errno == ELOOP) throw FileError(path, SystemReason(ELOOP), FileError::Action::Read, FileError::Kind::LinkLoop);
        throw readError(errno);
    }
    // A FIFO would wait for a writer for ever and a device may start something: look before
    // opening, and open without waiting in case the name has changed hands in between.
    if (!S_ISREG(st.st_mode)) throw NotRegularFile(path, st.st_mode, FileError::Action::Read);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw readError(errno);
    const auto fail = [fd](const FileError& error) {
        close(fd);
        throw error;
    };
    if (fstat(fd, &st) != 0) fail(readError(errno));
    if (!S_ISREG(st.st_mode)) fail(NotRegularFile(path, st.st_mode, FileError::Action::Read));
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(readError(errno));

    std::string content;
    if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(readError(errno));
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return content;
#endif
}

#ifdef _WIN32
void CheckReplaceable(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw FileError(path, SystemReason(ERROR_DIRECTORY), FileError::Action::Write, FileError::Kind::NotRegularFile);
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        throw FileError(path, SystemReason(ERROR_ACCESS_DENIED), FileError::Action::Write, FileError::Kind::ReadOnly);
    }
}

// Replacements through ReplaceFileW and MoveFileExW with MOVEFILE_WRITE_THROUGH are durable
// when they return: only the folder's presence is checked.
void SyncFolder(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw FileError(folder, SystemReason(GetLastError()));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) throw FileError(folder, SystemReason(ERROR_DIRECTORY));
}

namespace {

// What other programs do for a moment to a file they look at (a virus scanner, an indexer, an
// editor): while they hold it, replacing it fails with one of these.
bool IsPassingRefusal(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// Runs step until it succeeds, again for about a second while other programs hold the file;
// 0 on success, else the last error.
template <typename Step>
DWORD WithBriefRetry(Step step) {
    constexpr int kAttempts = 20;
    constexpr DWORD kPauseMs = 50;
    DWORD error = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (step()) return 0;
        error = GetLastError();
        if (!IsPassingRefusal(error)) break;
        Sleep(kPauseMs);
    }
    return error;
}

// The file a path finally names, symbolic links followed; the path itself when nothing
// exists under it.
std::wstring FinalPath(const std::wstring& path) {
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (n >= final.size()) {
        final.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    if (n == 0 || n >= final.size()) return path;
    final.resize(n);
    return final;
}

// Whether no other program holds the file in a way that stops its replacement, asked by opening
// it for deletion. ReplaceFileW itself, refused, may leave a renamed copy behind (Wine does).
bool MayBeReplacedNow(const std::wstring& path) {
    const HANDLE h = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

std::wstring FolderOfWide(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring(L".") : path.substr(0, cut);
}

// A new, empty file named as RemoveStaleTemporaryFiles knows it (".zav_tmp_" and six letters
// or digits) in folder, opened for writing and shared with nobody; its name in *name.
HANDLE CreateTemporaryFile(const std::wstring& folder, std::wstring* name) {
    constexpr wchar_t kLetters[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                              reinterpret_cast<std::uintptr_t>(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring candidate = folder + L"\\" + std::wstring(kTemporaryPrefix.begin(), kTemporaryPrefix.end());
        for (std::size_t i = 0; i < kTemporaryRandomChars; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            candidate += kLetters[(seed >> 33) % 62];
        }
        const HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            *name = std::move(candidate);
            return h;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    CheckReplaceable(path);
    const std::wstring target = FinalPath(WidePath(path));
    const DWORD oldAttributes = GetFileAttributesW(target.c_str());
    const bool exists = oldAttributes != INVALID_FILE_ATTRIBUTES;
    // The link's target may be read-only where the link is not.
    if (exists && (oldAttributes & FILE_ATTRIBUTE_READONLY)) {
        throw FileError(path, SystemReason(ERROR_ACCESS_DENIED), FileError::Action::Write, FileError::Kind::ReadOnly);
    }

    std::wstring temp;
    const HANDLE h = CreateTemporaryFile(FolderOfWide(target), &temp);
    if (h == INVALID_HANDLE_VALUE) throw FileError(path, SystemReason(GetLastError()));
    const auto fail = [&](DWORD error) {
        DeleteFileW(temp.c_str());
        throw FileError(path, SystemReason(error));
    };

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
        DWORD written = 0;
        ok = WriteFile(h, data, chunk, &written, nullptr) && written == chunk;
        data += chunk;
        left -= chunk;
    }
    ok = ok && FlushFileBuffers(h);
    const DWORD writeError = ok ? 0 : GetLastError();
    CloseHandle(h);
    if (!ok) fail(writeError ? writeError : ERROR_WRITE_FAULT);

    DWORD error;
    if (exists) {
        // ReplaceFileW keeps the old file's identity: its attributes, ACL and streams. The
        // visible marks are also set on the new file beforehand, for file systems that
        // do not carry them over.
        constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if ((oldAttributes & kKept) != 0 && !SetFileAttributesW(temp.c_str(), oldAttributes & kKept)) {
            fail(GetLastError());
        }
        error = WithBriefRetry([&] {
            return MayBeReplacedNow(target) &&
                   ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                nullptr) != 0;
        });
    } else {
        error = WithBriefRetry([&] { return MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0; });
    }
    if (error != 0) fail(error);
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    const std::wstring pattern = WidePath(JoinPath(folder, std::string(kTemporaryPrefix) + "*"));
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return;
        throw FileError(folder, SystemReason(error), FileError::Action::Read);
    }
    std::vector<std::wstring> stale;
    do {
        const std::wstring name = found.cFileName;
        const bool plainFile = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        const bool ascii = std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
        if (plainFile && ascii && IsTemporaryName(std::string(name.begin(), name.end()))) stale.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& name : stale) DeleteFileW((WidePath(folder) + L"\\" + name).c_str());
}
#else
void CheckReplaceable(const std::string& path) {
    const auto refuse = [&path](int code, FileError::Kind kind) {
        throw FileError(path, SystemReason(code), FileError::Action::Write, kind);
    };
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ELOOP) refuse(ELOOP, FileError::Kind::LinkLoop);
        return;  // missing (or a link to nothing): the replacement creates it
    }
    if (!S_ISREG(st.st_mode)) throw NotRegularFile(path, st.st_mode, FileError::Action::Write);
    // Windows refuses to write a read-only file; with no write bit at all the user has said
    // the same here, also to root, whom the access check would let through.
    if ((st.st_mode & 0222) == 0) refuse(EACCES, FileError::Kind::ReadOnly);
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES) refuse(EACCES, FileError::Kind::ReadOnly);
        if (errno == EROFS) refuse(EROFS, FileError::Kind::System);  // a read-only file system: its own reason says so
    }
    if (!MayKeepOwner(st)) refuse(EPERM, FileError::Kind::OwnerNotKept);
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError(folder, SystemReason(errno));
    if (fsync(fd) != 0 && errno != EINVAL) {
        const int code = errno;
        close(fd);
        throw FileError(folder, SystemReason(code));
    }
    close(fd);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    CheckReplaceable(path);
    const std::string target = ResolveLinks(path);
    std::string temp = JoinPath(FolderOf(target), std::string(kTemporaryPrefix) + std::string(kTemporaryRandomChars, 'X'));
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw FileError(path, SystemReason(errno));

    try {
        struct stat old {};
        if (stat(target.c_str(), &old) == 0) {
            KeepOldFileAttributes(path, target, old, fd, temp);
        } else {
            // A new file gets the permissions that creating it would have given.
            const mode_t mask = umask(0);
            umask(mask);
            if (fchmod(fd, 0666 & ~mask) != 0) throw FileError(path, SystemReason(errno));
        }
        WriteAll(path, fd, bytes);
        if (fsync(fd) != 0) throw FileError(path, SystemReason(errno));
    } catch (const FileError&) {
        close(fd);
        unlink(temp.c_str());
        throw;
    }
    if (close(fd) != 0 || rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        throw FileError(path, SystemReason(code));
    }
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError(folder, SystemReason(errno), FileError::Action::Read);
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int code = errno;
        close(fd);
        throw FileError(folder, SystemReason(code), FileError::Action::Read);
    }
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        if (IsTemporaryName(entry->d_name)) stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale) {
        struct stat st {};
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            unlinkat(dirfd(dir), name.c_str(), 0);
        }
    }
    closedir(dir);
}
#endif
