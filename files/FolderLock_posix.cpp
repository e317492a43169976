// The folder's lock on POSIX systems: flock on the folder's own descriptor.
#include "FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "FileError.h"
#include "FileIo_posix.h"

std::optional<FolderLock> FolderLock::TryLock(const std::string& folder) {
    // O_CLOEXEC: a program started from here would otherwise inherit the descriptor and keep the
    // folder locked after Release.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw SystemError(folder, errno, folder, FileError::Action::Read);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return FolderLock(fd);
        if (errno != EINTR) break;
    }
    // Kept before close, which may overwrite errno.
    const int code = errno;
    close(fd);
    if (code == EWOULDBLOCK) return std::nullopt;
    throw SystemError(folder, code, folder, FileError::Action::Read);
}

void FolderLock::Release() noexcept {
    if (m_handle != kNone) close(static_cast<int>(m_handle));
    // A second Release then does nothing, rather than close a descriptor number since reused.
    m_handle = kNone;
}
