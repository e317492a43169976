// Error types of the core. The core never shows anything and words nothing: failures travel
// up as these exceptions, each with its kind and what it is about, and the window words them
// (ui/Messages).
#pragma once

#include <stdexcept>
#include <string>

#include "FileError.h"
#include "SettingsRecord.h"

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
