#include "FileIo.h"

#include "Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string SystemReason(DWORD code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (text) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        reason.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
        WideCharToMultiByte(CP_UTF8, 0, text, -1, reason.data(), n, nullptr, nullptr);
        LocalFree(text);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return reason;
}
#else
constexpr char kSeparator = '/';
bool IsSeparator(char c) { return c == '/'; }

std::string SystemReason(int code) { return std::strerror(code); }
#endif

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
// The file a path names, with symbolic links followed, so that replacing a linked settings
// file replaces its target and keeps the link.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buffer(PATH_MAX);
        const ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size());
        if (n <= 0) return current;
        std::string target(buffer.data(), static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const std::size_t cut = current.find_last_of('/');
            target = cut == std::string::npos ? target : current.substr(0, cut + 1) + target;
        }
        current = target;
    }
    return current;
}

#endif

}  // namespace

std::string FolderOf(std::string_view path) {
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i])) cut = i;
    }
    if (cut == std::string_view::npos) return ".";
    const bool isRoot = cut == 0 || (kSeparator == '\\' && cut == 2 && path[1] == ':');
    return std::string(path.substr(0, isRoot ? cut + 1 : cut));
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
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
#endif
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    const auto readError = [&path](auto code) { return FileError(path, SystemReason(code), FileError::Action::Read); };
#ifdef _WIN32
    if (GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) throw readError(ERROR_DIRECTORY);
    std::ifstream in(Wide(path), std::ios::binary);
    if (!in) throw readError(GetLastError());
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw readError(GetLastError());
    return std::move(content).str();
#else
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw readError(errno);
    // A folder opens like a file here but is no settings file: say so instead of reading nothing.
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        throw readError(code);
    }
    std::string content;
    if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            close(fd);
            throw readError(code);
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return content;
#endif
}

#ifdef _WIN32
void CheckReplaceable(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw FileError(path, SystemReason(ERROR_DIRECTORY), FileError::Action::Write, FileError::Kind::NotRegularFile);
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        throw FileError(path, SystemReason(ERROR_ACCESS_DENIED), FileError::Action::Write, FileError::Kind::ReadOnly);
    }
}

// Renames through MoveFileExW with MOVEFILE_WRITE_THROUGH are durable when they return.
void SyncFolder(const std::string&) {}

void ReplaceFile(const std::string& path, std::string_view bytes) {
    CheckReplaceable(path);
    const std::wstring target = Wide(path);
    const std::wstring temp = target + L".tmp";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw FileError(path, SystemReason(GetLastError()));
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(h);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (!ok || !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = ok ? GetLastError() : error;
        DeleteFileW(temp.c_str());
        throw FileError(path, SystemReason(moveError));
    }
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
    if (!S_ISREG(st.st_mode)) refuse(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, FileError::Kind::NotRegularFile);
    // Windows refuses to write a read-only file; with no write bit at all the user has said
    // the same here, also to root, whom access() would let through.
    if ((st.st_mode & 0222) == 0 || (access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))) {
        refuse((st.st_mode & 0222) == 0 ? EACCES : errno, FileError::Kind::ReadOnly);
    }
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

void ReplaceFile(const std::string& path, std::string_view bytes) {
    CheckReplaceable(path);
    const std::string target = ResolveLinks(path);
    std::string temp = JoinPath(FolderOf(target), ".zav_tmp_XXXXXX");
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw FileError(path, SystemReason(errno));

    auto fail = [&](int code) {
        close(fd);
        unlink(temp.c_str());
        throw FileError(path, SystemReason(code));
    };

    // The new file gets the old one's permissions, or those a newly created file would get.
    mode_t mode;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) fail(errno);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) fail(errno);
    if (close(fd) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        throw FileError(path, SystemReason(code));
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        throw FileError(path, SystemReason(code));
    }
}
#endif
