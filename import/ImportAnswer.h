// The import's messages between the parent and its child, in the framing of ChildMessage.h,
// and the check of everything the child answers. The request: the times ("T"), then each
// script ("C" zav_const.js, "A" zav_action.js) as its bytes ("B") or as the path the child reads
// it from ("P"), none for a file that could not be read. The answer streams as the child reads:
// the findings so far ("F") before each part, the settings once zav_const.js is read ("S", one
// per setting), the action count once the list is known ("N"), each action when it is read
// ("A"), and "E" at its end; a child ended early leaves the parts that came. The parent trusts
// none of it: every text must be valid UTF-8 that CP932 can hold, without a line break (BadText
// otherwise, the template's value used), at most kMaxValueBytes of CP932 (cut on a character,
// TooLong), every number in range; a record that does not read ends the answer there
// (ReaderCrashed).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChildMessage.h"
#include "LimitedChild.h"
#include "Profile.h"
#include "ScriptImport.h"

// What the child is asked: both scripts' bytes (nullopt: unreadable), or the paths it reads them
// from itself, so that a slow file counts within the deadline; the steady clock's time at which
// the import began (the clock is the system's, the same in both processes) and its deadline.
struct ImportRequest {
    std::optional<std::string> constBytes{};
    std::optional<std::string> actionBytes{};
    std::optional<std::string> constPath{};  // when given, constBytes is read from here
    std::optional<std::string> actionPath{};
    std::chrono::steady_clock::time_point start{};
    std::chrono::milliseconds deadline{};
};

std::string WriteRequest(const ImportRequest& request);
std::optional<ImportRequest> ReadRequest(std::string_view text);

// The child's answer, part by part as the reading goes (each part goes to sink at once). Texts
// are cut to a few times what the parent keeps, so that the answer stays small whatever the
// scripts hold.
class AnswerWriter {
public:
    explicit AnswerWriter(std::function<void(std::string_view)> sink = {});
    // The findings from the sent-th on; sent becomes their number.
    void Findings(const std::vector<ImportFinding>& findings, std::size_t& sent);
    void Settings(const SettingsRecord& record);  // all but the action count
    void Count(int count);
    void Action(int n, const ActionEntry& entry);
    void End();
    // What has not gone to a sink: the whole answer without one.
    const std::string& Message() const { return m_writer.Message(); }

private:
    MessageWriter m_writer;
};

// The whole answer for a result at once.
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
