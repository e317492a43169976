// The core's failures and the file layer's own: the core never shows anything and words
// nothing. Failures travel up as these exceptions, each with its kind and what it is about,
// and the window words them (ui/Messages).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Base of every failure the core reports; only its kinds below are thrown. what() is a short
// English description for logs and tests, never shown to the user.
class ZavError : public std::runtime_error {
protected:
    explicit ZavError(const std::string& description) : std::runtime_error(description) {}
};

// A file could not be read, written or replaced. The old file is left as it was.
class FileError : public ZavError {
public:
    enum class Action { Read, Write };

    // What stood in the way, for the window's wording; System: see Reason().
    enum class Kind {
        System,              // the system refused; Reason() is its own text
        ReadOnly,            // the file is marked read-only: it is not replaced
        NotRegularFile,      // a folder, a FIFO, a device or the like stands under the name
        LinkLoop,            // symbolic links that lead round in a circle
        OwnerNotKept,        // the replacement could not keep the file's owner or group: not replaced
        AttributesNotKept,   // its ACL or extended attributes could not be kept: not replaced
        NoPermission,        // this user may not do it: to the folder (Folder() is set) or to the file
        ReadOnlyFileSystem,  // the folder is on a file system or medium that cannot be written
        DiskFull,            // the disk that holds the folder has no room left
        QuotaExceeded,       // the user's share of that disk is used up
        FolderMissing,       // the folder is not there (removed or renamed), or is not a folder
        InUse,               // another program holds the file
        TooLarge,            // larger than its limit (Size(), Limit()): not read at all
        LinkLeavesFolder,    // a symbolic link (Windows: a reparse point) whose target lies outside
                             // the file's folder (LinkTarget()): not written through
        NoAnswer             // the read did not end within its deadline (a share or a file system
                             // that does not answer): taken as unreadable
    };

    // What stands under the name, for Kind::NotRegularFile.
    enum class Form { Other, Folder, Fifo, Device, Socket, SystemFile };

    // path: the file concerned; reason: the system's own reason (strerror or the like);
    // action: whether reading or writing it failed, for the message; folder: set when what
    // stood in the way is the folder rather than the file itself (the folder's path).
    FileError(std::string path, std::string reason, Action action = Action::Write, Kind kind = Kind::System,
              std::string folder = {})
        : ZavError((action == Action::Read ? "cannot read " : "cannot write ") + path + ": " + reason),
          m_path(std::move(path)), m_reason(std::move(reason)), m_action(action), m_kind(kind),
          m_folder(std::move(folder)) {}

    const std::string& Path() const { return m_path; }
    const std::string& Reason() const { return m_reason; }
    Action GetAction() const { return m_action; }
    Kind GetKind() const { return m_kind; }
    // The folder the failure is about; empty when it is about the file Path().
    const std::string& Folder() const { return m_folder; }

    // Kind::TooLarge: the limit the file passed, in bytes, and its size, or 0 when only the
    // limit is known (a file that grew while it was read).
    static FileError TooLarge(std::string path, std::uint64_t size, std::uint64_t limit) {
        FileError error(std::move(path), "larger than " + std::to_string(limit) + " bytes", Action::Read,
                        Kind::TooLarge);
        error.m_size = size;
        error.m_limit = limit;
        return error;
    }
    std::uint64_t Size() const { return m_size; }
    std::uint64_t Limit() const { return m_limit; }

    // Kind::NotRegularFile: what stands under the name.
    static FileError NotRegular(std::string path, std::string reason, Action action, Form form) {
        FileError error(std::move(path), std::move(reason), action, Kind::NotRegularFile);
        error.m_form = form;
        return error;
    }
    Form GetForm() const { return m_form; }

    // Kind::LinkLeavesFolder: where the link finally leads.
    static FileError LinkLeaves(std::string path, std::string target) {
        FileError error(path, "link leads out of its folder to " + target, Action::Write, Kind::LinkLeavesFolder);
        error.m_linkTarget = std::move(target);
        return error;
    }
    const std::string& LinkTarget() const { return m_linkTarget; }

    // Every part given, as a failure told from one process to another is built again.
    static FileError Detailed(std::string path, std::string reason, Action action, Kind kind, std::string folder,
                              Form form, std::uint64_t size, std::uint64_t limit, std::string linkTarget) {
        FileError error(std::move(path), std::move(reason), action, kind, std::move(folder));
        error.m_form = form;
        error.m_size = size;
        error.m_limit = limit;
        error.m_linkTarget = std::move(linkTarget);
        return error;
    }

    friend bool operator==(const FileError& a, const FileError& b) {
        return a.m_path == b.m_path && a.m_reason == b.m_reason && a.m_action == b.m_action && a.m_kind == b.m_kind &&
               a.m_folder == b.m_folder && a.m_size == b.m_size && a.m_limit == b.m_limit && a.m_form == b.m_form &&
               a.m_linkTarget == b.m_linkTarget;
    }

private:
    std::string m_path;
    std::string m_reason;
    Action m_action;
    Kind m_kind;
    std::string m_folder;
    std::uint64_t m_size = 0;
    std::uint64_t m_limit = 0;
    Form m_form = Form::Other;
    std::string m_linkTarget;
};
