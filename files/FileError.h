// The core's failures and the file layer's own: the core never shows anything and words
// nothing. Failures travel up as these exceptions, each with its kind and what it is about,
// and the window words them (ui/Messages).
#pragma once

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
        InUse                // another program holds the file
    };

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

private:
    std::string m_path;
    std::string m_reason;
    Action m_action;
    Kind m_kind;
    std::string m_folder;
};
