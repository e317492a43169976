// The folder's lock on Windows: a named mutex.
#include "FolderLock.h"

#include <cstdint>
#include <cwchar>

#include "FileError.h"
#include "FileIo.h"
#include "FileIo_win.h"

namespace {

// Mutex names are limited to MAX_PATH characters and may not hold a backslash, and the same
// folder may be written in other letter case: the name carries a hash of the upper-case full
// path. Global, so that an instance in another session on the same folder is seen too.
std::wstring MutexName(const std::wstring& fullPath) {
    std::wstring upper = Widen(WithoutTrailingSeparators(Narrow(fullPath)));
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 code units
    for (const wchar_t c : upper) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Global\\ZAV_Setting_%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::optional<FolderLock> FolderLock::TryLock(const std::string& folder) {
    const std::wstring wide = WidePath(folder);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw SystemError(folder, GetLastError(), folder, FileError::Action::Read);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        throw FileError(folder, SystemReason(ERROR_DIRECTORY), FileError::Action::Read);
    }
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (length == 0 || written == 0 || written >= length) {
        throw SystemError(folder, GetLastError(), folder, FileError::Action::Read);
    }
    full.resize(written);

    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(full).c_str());
    const DWORD error = GetLastError();
    if (mutex && error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return std::nullopt;
    }
    // Made by an instance of another user, whose mutex this user may not open.
    if (!mutex && error == ERROR_ACCESS_DENIED) return std::nullopt;
    if (!mutex) throw SystemError(folder, error, folder, FileError::Action::Read);
    return FolderLock(reinterpret_cast<Handle>(mutex));
}

void FolderLock::Release() noexcept {
    if (m_handle != kNone) CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = kNone;
}
