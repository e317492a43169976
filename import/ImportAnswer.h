// The line protocol between the import and its child process, and the check of everything the
// child answers. The request: a header line, the deadline, the two scripts' sizes, then their
// bytes. The answer: a header line, then one line per setting ("S"), the action count ("N"),
// one line per action ("A") and per finding ("F"), fields split by tabs with tab, line feed,
// carriage return and backslash escaped, and "E" at its end. The parent trusts none of it:
// every text must be valid UTF-8 that CP932 can hold, without a line break (BadText
// otherwise, the template's value used), at most kMaxValueBytes of CP932 (cut on a character,
// TooLong), every number in range; a line that does not read ends the answer there
// (ReaderCrashed).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "LimitedChild.h"
#include "Profile.h"
#include "ScriptImport.h"

// What the child is asked: both scripts' bytes (nullopt: unreadable), the steady clock's time
// at which the import began (the clock is the system's, the same in both processes) and its
// deadline.
struct ImportRequest {
    std::optional<std::string> constBytes;
    std::optional<std::string> actionBytes;
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds deadline{};
};

std::string WriteRequest(const ImportRequest& request);
std::optional<ImportRequest> ReadRequest(std::string_view text);

// The child's answer for what it read. Texts are cut to a few times what the parent keeps, so
// that the answer stays small whatever the scripts hold.
std::string WriteAnswer(const ImportResult& result);

// The most of a text the answer carries: more UTF-8 than any text of kMaxValueBytes CP932
// bytes takes (a half-width katakana is one byte in CP932 and three in UTF-8), so that a
// longer one is still seen to be too long.
inline constexpr std::size_t kAnswerTextBytes = 3 * kMaxValueBytes + 4;

// The exit status of a child that ran out of memory outside the engine.
inline constexpr int kOutOfMemoryExit = 3;

// The record and findings of an answer, every value checked, from the template where the
// answer gives nothing; with one more finding when the child did not end well or the answer
// does not read to its end.
ImportResult ReadAnswer(const ChildOutcome& outcome);

// The longest prefix of text that is whole UTF-8 characters and at most maxBytes long (a
// malformed byte counts as one character).
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);
