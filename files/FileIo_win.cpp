// The file layer on Windows: UTF-8 paths through the wide functions, long ones in the form
// that starts with \\?\ (WidePath); a replacement through ReplaceFileW that keeps the old
// file's identity.
#include "FileIo.h"
#include "FileIo_p.h"
#include "FileIo_win.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "FileError.h"
#include "FileFault.h"

using namespace file_io;

namespace file_io {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char PreferredSeparator() { return '\\'; }

std::size_t RootLength(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
    return !path.empty() && IsSeparator(path.front()) ? 1 : 0;
}

std::string ExecutablePath() { return Narrow(WideExecutablePath()); }

int SystemCodeOf(FileFault fault) {
    switch (fault) {
        case FileFault::NoSpace: return ERROR_DISK_FULL;
        case FileFault::ReadOnlyFileSystem: return ERROR_WRITE_PROTECT;
        case FileFault::InputOutput: return ERROR_IO_DEVICE;
    }
    return ERROR_IO_DEVICE;
}

}  // namespace file_io

std::wstring Widen(std::string_view utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::wstring WideExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring WidePath(const std::string& utf8) {
    std::wstring wide = Widen(utf8);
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

std::string SystemReason(DWORD code) {
    wchar_t* text = nullptr;
    // Language 0: the user's own language, as the system words its messages for them.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (text) {
        reason = Narrow(text);
        LocalFree(text);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    if (reason.empty()) reason = "Windows error " + std::to_string(code);
    return reason;
}

// The refusal of a full disk quota, which the winerror.h of mingw-w64 does not name.
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

FileError SystemError(const std::string& path, DWORD code, const std::string& folder, FileError::Action action) {
    using Kind = FileError::Kind;
    // The errors the user can act on; true: always the folder's.
    const auto [kind, folderKind] = [code]() -> std::pair<Kind, bool> {
        switch (code) {
            case ERROR_ACCESS_DENIED: return {Kind::NoPermission, false};
            case ERROR_WRITE_PROTECT: return {Kind::ReadOnlyFileSystem, true};
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL: return {Kind::DiskFull, true};
            case ERROR_DISK_QUOTA_EXCEEDED: return {Kind::QuotaExceeded, true};
            case ERROR_PATH_NOT_FOUND:
            case ERROR_DIRECTORY: return {Kind::FolderMissing, true};
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
            case ERROR_USER_MAPPED_FILE: return {Kind::InUse, false};
            default: return {Kind::System, false};
        }
    }();
    return file_io::SystemErrorOfKind(path, SystemReason(code), action, kind, folderKind, folder);
}

std::string ReplacedFolder(const std::string& path) { return FolderOf(path); }

bool FileExists(const std::string& path) {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The file a path finally names, symbolic links and junctions followed; the path itself when
// nothing exists under it.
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

// A final path as the user knows it: without the \\?\ that the system puts before it.
std::string ShownPath(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) return Narrow(L"\\\\" + path.substr(8));
    if (path.starts_with(L"\\\\?\\")) return Narrow(path.substr(4));
    return Narrow(path);
}

bool IsWithin(const std::wstring& path, const std::wstring& folder) {
    if (path.size() <= folder.size()) return false;
    const bool endsInSeparator = !folder.empty() && folder.back() == L'\\';
    if (!endsInSeparator && path[folder.size()] != L'\\') return false;
    // File names match regardless of case on Windows.
    return CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
    const auto readError = [&path](DWORD code) { return SystemError(path, code, {}, FileError::Action::Read); };
    const auto notRegular = [&path](DWORD code, FileError::Form form) {
        return FileError::NotRegular(path, SystemReason(code), FileError::Action::Read, form);
    };
    // Backup semantics let a folder open too, so that it is told by what it is; a pipe or a
    // device opens without waiting and is refused before a byte is read.
    const HANDLE h =
        CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        if (error == ERROR_CANT_RESOLVE_FILENAME) {
            throw FileError(path, SystemReason(error), FileError::Action::Read, FileError::Kind::LinkLoop);
        }
        throw readError(error);
    }
    const auto fail = [h](const FileError& error) {
        CloseHandle(h);
        throw error;
    };
    const DWORD type = GetFileType(h);
    if (type == FILE_TYPE_PIPE) fail(notRegular(ERROR_INVALID_FUNCTION, FileError::Form::Fifo));
    if (type == FILE_TYPE_CHAR) fail(notRegular(ERROR_INVALID_FUNCTION, FileError::Form::Device));
    if (type != FILE_TYPE_DISK) fail(notRegular(ERROR_INVALID_FUNCTION, FileError::Form::Other));
    // Only what the read needs: the whole BY_HANDLE_FILE_INFORMATION also asks for the volume's
    // serial number, which under Wine costs half a millisecond.
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info)) fail(readError(GetLastError()));
    if (info.Directory) fail(notRegular(ERROR_DIRECTORY, FileError::Form::Folder));
    const auto size = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
    if (size > limit) fail(FileError::TooLarge(path, size, limit));

    // Read straight into the text, one byte more than the file's size so that the end shows.
    std::string content;
    std::size_t got = 0;
    for (std::size_t room = static_cast<std::size_t>(size) + 1; got <= limit; room = std::min(room * 2, limit + 1)) {
        content.resize(room);
        while (got < room) {
            DWORD n = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(room - got, 1u << 30));
            if (!ReadFile(h, content.data() + got, want, &n, nullptr)) fail(readError(GetLastError()));
            if (n == 0) break;
            got += n;
        }
        if (got < room) break;  // the end
    }
    content.resize(got);
    CloseHandle(h);
    if (content.size() > limit) throw FileError::TooLarge(path, 0, limit);
    return content;
}

// Told by where the file finally is, not by its reparse mark: Wine shows a Unix symbolic link
// as a plain file, whose final path is its target's all the same.
std::optional<std::string> LinkTargetOutsideFolder(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const std::wstring target = FinalPath(wide);
    // Nothing there, or a link to nothing: the replacement puts a file in the link's own place.
    if (target == wide) return std::nullopt;
    const std::wstring folder = FinalPath(WidePath(FolderOf(path)));
    if (IsWithin(target, folder)) return std::nullopt;
    return ShownPath(target);
}

void CheckReplaceable(const std::string& path, OutsideLink outside) {
    if (outside == OutsideLink::Refuse) {
        if (const std::optional<std::string> target = LinkTargetOutsideFolder(path))
            throw FileError::LinkLeaves(path, *target);
    }
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        throw FileError::NotRegular(path, SystemReason(ERROR_DIRECTORY), FileError::Action::Write,
                                    FileError::Form::Folder);
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        throw FileError(path, SystemReason(ERROR_ACCESS_DENIED), FileError::Action::Write, FileError::Kind::ReadOnly);
    }
}

// Replacements through ReplaceFileW and MoveFileExW with MOVEFILE_WRITE_THROUGH are durable
// when they return: only the folder's presence is checked.
void SyncFolder(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw SystemError(folder, GetLastError(), folder);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) throw SystemError(folder, ERROR_DIRECTORY, folder);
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

// Whether no other program holds the file in a way that stops its replacement, asked by opening
// it for deletion. ReplaceFileW itself, refused, may leave a renamed copy behind (Wine does).
bool MayBeReplacedNow(const std::wstring& path) {
    const HANDLE h = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// A new, empty file named as RemoveStaleTemporaryFiles knows it (".zav_tmp_" and six letters
// or digits) in folder, opened for writing and shared with nobody; its name in *name.
HANDLE CreateTemporaryFile(const std::wstring& folder, std::wstring* name) {
    constexpr wchar_t kLetters[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                              reinterpret_cast<std::uintptr_t>(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring candidate = folder;
        if (!IsSeparator(static_cast<char>(candidate.back()))) candidate += L'\\';
        candidate += std::wstring(kTemporaryPrefix.begin(), kTemporaryPrefix.end());
        for (std::size_t i = 0; i < kTemporaryRandomChars; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            candidate += kLetters[(seed >> 33) % 62];
        }
        const HANDLE h =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            *name = std::move(candidate);
            return h;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// ReplaceFileW over an existing file (its attributes, ACL and streams kept), MoveFileExW with
// write-through for a new one, each tried again for about a second while another program holds
// the file; long paths work.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes, OutsideLink outside) {
    CheckReplaceable(path, outside);
    const std::wstring target = FinalPath(WidePath(path));
    const DWORD oldAttributes = GetFileAttributesW(target.c_str());
    const bool exists = oldAttributes != INVALID_FILE_ATTRIBUTES;
    // The link's target may be read-only where the link is not.
    if (exists && (oldAttributes & FILE_ATTRIBUTE_READONLY)) {
        throw FileError(path, SystemReason(ERROR_ACCESS_DENIED), FileError::Action::Write, FileError::Kind::ReadOnly);
    }

    std::wstring temp;
    const HANDLE h = CreateTemporaryFile(Widen(FolderOf(Narrow(target))), &temp);
    // The folder as the user knows it: the reason names it in a box.
    if (h == INVALID_HANDLE_VALUE) throw SystemError(path, GetLastError(), FolderOf(ShownPath(target)));
    const auto fail = [&](DWORD error) {
        DeleteFileW(temp.c_str());
        throw SystemError(path, error);
    };

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    if (const int fault = InjectedFault(FileStep::Write)) {
        CloseHandle(h);
        fail(static_cast<DWORD>(fault));
    }
    bool ok = true;
    while (ok && left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
        DWORD written = 0;
        ok = WriteFile(h, data, chunk, &written, nullptr) && written == chunk;
        data += chunk;
        left -= chunk;
    }
    if (const int fault = ok ? InjectedFault(FileStep::Flush) : 0) {
        CloseHandle(h);
        fail(static_cast<DWORD>(fault));
    }
    ok = ok && FlushFileBuffers(h);
    const DWORD writeError = ok ? 0 : GetLastError();
    CloseHandle(h);
    if (!ok) fail(writeError ? writeError : ERROR_WRITE_FAULT);

    DWORD error = static_cast<DWORD>(InjectedFault(FileStep::Rename));
    if (error == 0 && exists) {
        // ReplaceFileW keeps the old file's identity: its attributes, ACL and streams. The
        // visible marks are also set on the new file beforehand, for file systems that
        // do not carry them over.
        constexpr DWORD kKept =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if ((oldAttributes & kKept) != 0 && !SetFileAttributesW(temp.c_str(), oldAttributes & kKept)) {
            fail(GetLastError());
        }
        error = WithBriefRetry([&] {
            return MayBeReplacedNow(target) && ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
        });
    } else if (error == 0) {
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
        throw SystemError(folder, error, folder, FileError::Action::Read);
    }
    std::vector<std::wstring> stale;
    do {
        const std::wstring name = found.cFileName;
        const bool plainFile =
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        const bool ascii = std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
        if (plainFile && ascii && IsTemporaryName(std::string(name.begin(), name.end()))) stale.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& name : stale) DeleteFileW((WidePath(folder) + L"\\" + name).c_str());
}

std::string CanonicalFolder(const std::string& folder) {
    std::wstring path = FinalPath(WidePath(folder));
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        path = L"\\\\" + path.substr(8);
    } else if (path.starts_with(L"\\\\?\\")) {
        path = path.substr(4);
    }
    // The file system matches names regardless of case: one folder, one text.
    if (!path.empty()) {
        std::wstring lower(path.size(), L'\0');
        const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, path.data(), static_cast<int>(path.size()),
                                    lower.data(), static_cast<int>(lower.size()), nullptr, nullptr, 0);
        if (n > 0) path = lower.substr(0, static_cast<std::size_t>(n));
    }
    return WithoutTrailingSeparators(Narrow(path));
}
