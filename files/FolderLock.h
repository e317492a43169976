// One instance of the program per folder: an advisory lock on the folder itself, so that two
// instances never mix one's settings file with the other's scripts. Adds no file to the folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class FolderLock {
public:
    // Takes the lock on folder, or gives nullopt when another holder (another instance, or
    // another FolderLock of this one) has it. POSIX: flock on the folder's own descriptor,
    // released by the system when the process ends in any way. Windows: a named mutex keyed by
    // the folder's full path, letter case aside. Throws FileError when the folder cannot be
    // opened or locking it fails for another reason.
    static std::optional<FolderLock> TryLock(const std::string& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Releases the lock.
    ~FolderLock();

private:
    // A file descriptor (POSIX) or a mutex's HANDLE (Windows).
    using Handle = std::intptr_t;
    static constexpr Handle kNone = -1;
    explicit FolderLock(Handle handle) : m_handle(handle) {}
    void Release() noexcept;

    Handle m_handle = kNone;
};
