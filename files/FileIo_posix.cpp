// The file layer on POSIX systems: paths as the system takes them, links followed by hand,
// a replacement that keeps the old file's owner, mode, ACL and extended attributes.
#include "FileIo.h"
#include "FileIo_p.h"
#include "FileIo_posix.h"

#include <acl/libacl.h>
#include <algorithm>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <utility>
#include <vector>

#include "FileError.h"
#include "FileFault.h"

using namespace file_io;

namespace {

FileError::Form FormOf(mode_t mode) {
    if (S_ISDIR(mode)) return FileError::Form::Folder;
    if (S_ISFIFO(mode)) return FileError::Form::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileError::Form::Device;
    if (S_ISSOCK(mode)) return FileError::Form::Socket;
    return FileError::Form::Other;
}

FileError NotRegularFile(const std::string& path, mode_t mode, FileError::Action action) {
    return FileError::NotRegular(path, SystemReason(S_ISDIR(mode) ? EISDIR : EINVAL), action, FormOf(mode));
}

// The files of /proc and /sys say they are regular, yet they are the system's view of itself:
// some are endless (/proc/self/pagemap), some have effects when read.
bool IsSystemsOwnFile(int fd) {
#ifdef __linux__
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case EFIVARFS_MAGIC: return true;
        default: return false;
    }
#else
    (void)fd;
    return false;
#endif
}

// The path with its links and "." and ".." resolved by the system; nullopt when it cannot be.
std::optional<std::string> RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

bool IsWithin(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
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
        if (n < 0) throw SystemError(path, errno);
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
void KeepOldFileAttributes(const std::string& path, const std::string& target, const struct stat& old, int fd,
                           const std::string& temp) {
    struct stat mine {};
    if (fstat(fd, &mine) != 0) throw SystemError(path, errno);
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0) {
        throw FileError(path, SystemReason(errno), FileError::Action::Write, FileError::Kind::OwnerNotKept);
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) throw SystemError(path, errno);

    // A file the user may write but not read still gives its ACL by name.
    const int source = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    CopyErrors errors;
    const bool copied = source >= 0
                            ? perm_copy_fd(target.c_str(), source, temp.c_str(), fd, &errors.context) == 0 &&
                                  attr_copy_fd(target.c_str(), source, temp.c_str(), fd, nullptr, &errors.context) == 0
                            : perm_copy_file(target.c_str(), temp.c_str(), &errors.context) == 0 &&
                                  attr_copy_file(target.c_str(), temp.c_str(), nullptr, &errors.context) == 0;
    const int code = copied ? 0 : errors.Code();
    if (source >= 0) close(source);
    if (!copied)
        throw FileError(path, SystemReason(code), FileError::Action::Write, FileError::Kind::AttributesNotKept);
}

void WriteAll(const std::string& path, int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError(path, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

namespace file_io {

bool IsSeparator(char c) { return c == '/'; }

char PreferredSeparator() { return '/'; }

std::size_t RootLength(std::string_view path) { return !path.empty() && path.front() == '/' ? 1 : 0; }

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string(".");
}

int SystemCodeOf(FileFault fault) {
    switch (fault) {
        case FileFault::NoSpace: return ENOSPC;
        case FileFault::ReadOnlyFileSystem: return EROFS;
        case FileFault::InputOutput: return EIO;
    }
    return EIO;
}

}  // namespace file_io

std::string SystemReason(int code) { return std::strerror(code); }

FileError SystemError(const std::string& path, int code, const std::string& folder, FileError::Action action) {
    using Kind = FileError::Kind;
    // The errors the user can act on; true: always the folder's.
    const auto [kind, folderKind] = [code]() -> std::pair<Kind, bool> {
        switch (code) {
            case EACCES:
            case EPERM: return {Kind::NoPermission, false};
            case EROFS: return {Kind::ReadOnlyFileSystem, true};
            case ENOSPC: return {Kind::DiskFull, true};
            case EDQUOT: return {Kind::QuotaExceeded, true};
            case ENOENT:
            case ENOTDIR: return {Kind::FolderMissing, true};
            case ETXTBSY:
            case EBUSY: return {Kind::InUse, false};
            default: return {Kind::System, false};
        }
    }();
    return file_io::SystemErrorOfKind(path, SystemReason(code), action, kind, folderKind, folder);
}

std::string ReplacedFolder(const std::string& path) {
    try {
        return FolderOf(ResolveLinks(path));
    } catch (const FileError&) {}
    return FolderOf(path);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
    const auto readError = [&path](int code) { return SystemError(path, code, {}, FileError::Action::Read); };
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        if (errno == ELOOP)
            throw FileError(path, SystemReason(ELOOP), FileError::Action::Read, FileError::Kind::LinkLoop);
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
    if (IsSystemsOwnFile(fd)) {
        fail(FileError::NotRegular(path, SystemReason(EINVAL), FileError::Action::Read, FileError::Form::SystemFile));
    }
    // A sparse file may claim any size: it is refused by the size it claims, before a byte.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        fail(FileError::TooLarge(path, static_cast<std::uint64_t>(st.st_size), limit));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(readError(errno));

    // Read straight into the text, one byte more than the file's size so that the end shows.
    std::string content;
    std::size_t got = 0;
    for (std::size_t room = static_cast<std::size_t>(st.st_size) + 1; got <= limit;
         room = std::min(room * 2, limit + 1)) {
        content.resize(room);
        while (got < room) {
            const ssize_t n = read(fd, content.data() + got, room - got);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(readError(errno));
            }
            got += static_cast<std::size_t>(n);
        }
        if (got < room) break;  // the end
    }
    content.resize(got);
    close(fd);
    // It grew while it was read.
    if (content.size() > limit) throw FileError::TooLarge(path, 0, limit);
    return content;
}

std::optional<std::string> LinkTargetOutsideFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    std::string target;
    try {
        target = ResolveLinks(path);
    } catch (const FileError&) {
        return std::nullopt;  // a loop: nothing is written through it at all
    }
    const std::optional<std::string> folder = RealPath(FolderOf(path));
    if (!folder) return std::nullopt;  // no folder to write in at all
    const std::optional<std::string> targetFolder = RealPath(FolderOf(target));
    // A folder that is not there takes no file: the replacement fails and says so.
    if (!targetFolder) return errno == ENOENT || errno == ENOTDIR ? std::nullopt : std::optional<std::string>(target);
    const std::size_t cut = target.find_last_of('/');
    const std::string resolved = JoinPath(*targetFolder, cut == std::string::npos ? target : target.substr(cut + 1));
    if (IsWithin(resolved, *folder)) return std::nullopt;
    return resolved;
}

// Read-only: no write bit at all (also for root) or no write permission for this user, who
// owns the file; another user's file is not this user's to write. The owner is not kept for
// another user's file or a group the user is not in; root keeps any.
void CheckReplaceable(const std::string& path, OutsideLink outside) {
    if (outside == OutsideLink::Refuse) {
        if (const std::optional<std::string> target = LinkTargetOutsideFolder(path))
            throw FileError::LinkLeaves(path, *target);
    }
    const auto refuse = [&path](int code, FileError::Kind kind) {
        throw FileError(path, SystemReason(code), FileError::Action::Write, kind);
    };
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && errno == ELOOP) refuse(ELOOP, FileError::Kind::LinkLoop);
    if (exists && !S_ISREG(st.st_mode)) throw NotRegularFile(path, st.st_mode, FileError::Action::Write);
    // The replacement makes a file in the folder and renames it there: a folder this user may
    // not write stops it, whoever may write the file itself. A missing folder is left to the
    // replacement, which says so.
    const std::string folder = ReplacedFolder(path);
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOENT && errno != ENOTDIR) {
        throw SystemError(path, errno, folder);
    }
    if (!exists) return;  // missing (or a link to nothing): the replacement creates it
    // Windows refuses to write a read-only file; with no write bit at all the user has said
    // the same here, also to root, whom the access check would let through. The owner (or
    // root) may lift the mark; anyone else needs the owner's permission.
    const bool mayLift = st.st_uid == geteuid() || geteuid() == 0;
    if ((st.st_mode & 0222) == 0 && mayLift) refuse(EACCES, FileError::Kind::ReadOnly);
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES && mayLift) refuse(EACCES, FileError::Kind::ReadOnly);
        throw SystemError(path, errno);
    }
    if (!MayKeepOwner(st)) refuse(EPERM, FileError::Kind::OwnerNotKept);
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw SystemError(folder, errno, folder);
    if (fsync(fd) != 0 && errno != EINVAL) {
        const int code = errno;
        close(fd);
        throw SystemError(folder, code, folder);
    }
    close(fd);
}

// The temporary file takes the old file's owner, group, permissions, ACL and extended
// attributes and is renamed over it.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes, OutsideLink outside) {
    CheckReplaceable(path, outside);
    const std::string target = ResolveLinks(path);
    std::string temp =
        JoinPath(FolderOf(target), std::string(kTemporaryPrefix) + std::string(kTemporaryRandomChars, 'X'));
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw SystemError(path, errno, FolderOf(target));

    try {
        struct stat old {};
        if (stat(target.c_str(), &old) == 0) {
            KeepOldFileAttributes(path, target, old, fd, temp);
        } else {
            // A new file gets the permissions that creating it would have given.
            const mode_t mask = umask(0);
            umask(mask);
            if (fchmod(fd, 0666 & ~mask) != 0) throw SystemError(path, errno);
        }
        if (const int fault = InjectedFault(FileStep::Write)) throw SystemError(path, fault);
        WriteAll(path, fd, bytes);
        if (const int fault = InjectedFault(FileStep::Flush)) throw SystemError(path, fault);
        if (fsync(fd) != 0) throw SystemError(path, errno);
    } catch (const FileError&) {
        close(fd);
        unlink(temp.c_str());
        throw;
    }
    const int renameFault = InjectedFault(FileStep::Rename);
    if (close(fd) != 0 || renameFault != 0 || rename(temp.c_str(), target.c_str()) != 0) {
        const int code = renameFault != 0 ? renameFault : errno;
        unlink(temp.c_str());
        throw SystemError(path, code, FolderOf(target));
    }
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw SystemError(folder, errno, folder, FileError::Action::Read);
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int code = errno;
        close(fd);
        throw SystemError(folder, code, folder, FileError::Action::Read);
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

std::string CanonicalFolder(const std::string& folder) {
    char* resolved = realpath(folder.c_str(), nullptr);
    if (!resolved) return WithoutTrailingSeparators(folder);
    std::string canonical(resolved);
    free(resolved);
    return canonical;
}
