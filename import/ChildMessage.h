// The one framing of every message between the program and its script child (ScriptChild.h),
// requests and answers alike. A message is a first line naming its kind and version, then
// records, one line each: a tag, then fields, split by tabs. Inside a tag or a field a
// backslash, tab, line feed and carriage return are escaped (\\ \t \n \r) and nothing else is,
// so any bytes go through. The record "E" alone ends the message: one without it was cut short.
// A reader takes the records one at a time, so that whatever came before a fault or a cut
// reaches its caller, and never trusts a length or a number it was given.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MessageWriter {
public:
    // sink, when given, takes each finished record (the first line with the first) as soon as it
    // is finished; without one the message gathers in Message().
    explicit MessageWriter(std::string_view kind, std::function<void(std::string_view)> sink = {});

    // Begins a record with tag; its fields follow, and Put finishes it.
    MessageWriter& Begin(std::string_view tag);
    MessageWriter& Text(std::string_view text);
    MessageWriter& Number(long long number);
    void Put();

    // The end record.
    void End();

    // What has not gone to a sink: the whole message without one.
    const std::string& Message() const { return m_out; }

private:
    void Send();

    std::function<void(std::string_view)> m_sink;
    std::string m_out;
};

struct MessageRecord {
    std::string tag;
    std::vector<std::string> fields;

    // Field i as a whole decimal number in [low, high]; nullopt when it is missing or is not.
    std::optional<long long> Number(std::size_t i, long long low, long long high) const;
};

class MessageReader {
public:
    // Reads message, which must begin with the first line kind.
    MessageReader(std::string_view message, std::string_view kind);

    // The next record; nullopt at the end record, at the end of the bytes (a line without its
    // line feed is not read), or at a record whose escapes do not read.
    std::optional<MessageRecord> Next();

    // Whether the message read to its end record with nothing after it.
    bool Complete() const { return m_complete; }

private:
    std::string_view m_rest;
    bool m_open = false;  // the first line was the kind asked for, and no fault has come since
    bool m_complete = false;
};

// text as a whole decimal number in [low, high].
std::optional<long long> WholeNumber(std::string_view text, long long low, long long high);
