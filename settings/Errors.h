// Error types of the core. The core never shows anything: failures travel up as these
// exceptions and the window turns them into a message box.
#pragma once

#include <stdexcept>
#include <string>

// Base of every failure the core reports. what() is a Japanese sentence in UTF-8 that can be
// shown to the user as it stands.
class ZavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text holds a character that CP932 cannot hold, so the file that would carry it is not
// written. Names the place of the text so that the window can point the user at it.
class EncodeError : public ZavError {
public:
    // field: the key name of a basic setting ("ZAV_Pet_Name"), or of an action field
    //        ("Image", "Message", "Move", "Time") when action > 0; may also name a file line.
    // action: the action number (1-based), or 0 for a basic setting.
    // character: the UTF-8 form of the offending character.
    EncodeError(std::string field, int action, std::string character, const std::string& message)
        : ZavError(message), m_field(std::move(field)), m_action(action), m_character(std::move(character)) {}

    const std::string& Field() const { return m_field; }
    int Action() const { return m_action; }
    const std::string& Character() const { return m_character; }

private:
    std::string m_field;
    int m_action;
    std::string m_character;
};

// A file could not be read, written or replaced. The old file is left as it was.
class FileError : public ZavError {
public:
    enum class Action { Read, Write };

    // What stood in the way, for the window's wording; System: see Reason().
    enum class Kind {
        System,          // the system refused; Reason() is its own text
        ReadOnly,        // the file is marked read-only: it is not replaced
        NotRegularFile,  // a folder, a FIFO, a device or the like stands under the name
        LinkLoop,        // symbolic links that lead round in a circle
        OwnerNotKept,    // the replacement could not keep the file's owner or group: not replaced
        AttributesNotKept  // its ACL or extended attributes could not be kept: not replaced
    };

    // path: the file concerned; reason: the system's own reason (strerror or the like);
    // action: whether reading or writing it failed, for the message.
    FileError(std::string path, std::string reason, Action action = Action::Write, Kind kind = Kind::System)
        : ZavError(path + (action == Action::Read ? " を読み込めませんでした: " : " に書き込めませんでした: ") + reason),
          m_path(std::move(path)), m_reason(std::move(reason)), m_action(action), m_kind(kind) {}

    const std::string& Path() const { return m_path; }
    const std::string& Reason() const { return m_reason; }
    Action GetAction() const { return m_action; }
    Kind GetKind() const { return m_kind; }

private:
    std::string m_path;
    std::string m_reason;
    Action m_action;
    Kind m_kind;
};
