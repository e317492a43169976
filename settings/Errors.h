// Error types of the core. The core never shows anything and words nothing: failures travel
// up as these exceptions, each with its kind and what it is about, and the window words them
// (ui/Messages).
#pragma once

#include <stdexcept>
#include <string>

#include "SettingsRecord.h"

// Base of every failure the core reports; only its kinds below are thrown. what() is a short
// English description for logs and tests, never shown to the user.
class ZavError : public std::runtime_error {
protected:
    explicit ZavError(const std::string& description) : std::runtime_error(description) {}
};

// A text holds a character that CP932 cannot hold, or a line break where the text stands in
// one line, so the file that would carry it is not written. Names the text's place, so that
// the window can point the user at it.
class EncodeError : public ZavError {
public:
    // place: the text (nothing for a text that is none of the record's, such as a fixed line);
    // character: the UTF-8 form of the offending character ("\r" or "\n" for a line break).
    EncodeError(FieldPlace place, std::string character)
        : ZavError(IsBreak(character) ? "line break in a one-line text" : "character CP932 cannot hold"),
          m_place(place), m_character(std::move(character)) {}

    const FieldPlace& Place() const { return m_place; }
    bool IsLineBreak() const { return IsBreak(m_character); }
    const std::string& Character() const { return m_character; }

private:
    static bool IsBreak(const std::string& character) { return character == "\r" || character == "\n"; }

    FieldPlace m_place;
    std::string m_character;
};

// The record's action count is above the table's kActionSlots slots: nothing is written,
// since the writer would read beyond the table.
class ActionCountError : public ZavError {
public:
    explicit ActionCountError(int count) : ZavError("more actions than the table has slots"), m_count(count) {}

    int Count() const { return m_count; }

private:
    int m_count;
};

// Throws ActionCountError when record's action count is above kActionSlots: the one guard of
// every writer of the actions.
void CheckActionCount(const SettingsRecord& record);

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
