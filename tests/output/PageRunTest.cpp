/*
 * Runs a settings record's constant and action scripts as the page would and pins which text is
 * blamed when one fails. The first suite goes the whole way: a record of four plain actions gets
 * one edit, both scripts are built from it and run under a deadline, and the problem is compared
 * by kind, place and text. The later tests skip the run and hand ready-made messages to the
 * readers, together with how the child ended. Messages share one form: a header such as zav-ran 2,
 * lines of tab-separated fields, and a closing E line.
 */
#include "PageRun.h"

#include <gtest/gtest.h>

#include <functional>

#include "ActionScript.h"
#include "ChildMessage.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "ImportAnswer.h"
#include "basMain.h"

namespace {

using namespace std::chrono_literals;
using Kind = PageRunProblem::Kind;

std::optional<PageRunProblem> RunRecord(const SettingsRecord& record,
                                        std::chrono::milliseconds deadline = kScriptDeadline) {
    return RunAsPage(record, BuildConstScript(record), BuildActionScript(record), deadline);
}

// Four equal rows that run without a problem, as PlainTexts shows, so in the other cases the
// failure comes from the edit. Slots count from 0 but places from 1: ActionTable[2] is reported as
// Action(3, ...).
SettingsRecord FourActions() {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Action_Count = 4;
    for (int i = 0; i < 4; ++i) record.ActionTable[static_cast<std::size_t>(i)] = {"a.gif", "m", "1", "100"};
    return record;
}

struct PageRunCase {
    const char* name;
    std::function<void(SettingsRecord&)> edit;
    std::optional<PageRunProblem> expected;  // its reason only checked for how it begins
    std::string reasonStart;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of PageRunCase;
// a failed case then prints its name.
void PrintTo(const PageRunCase& c, std::ostream* out) { *out << c.name; }

class PageRun : public ::testing::TestWithParam<PageRunCase> {};

TEST_P(PageRun, TellsTheTextThatFails) {
    const PageRunCase& c = GetParam();
    SettingsRecord record = FourActions();
    c.edit(record);

    // One second in place of kScriptDeadline bounds the wait for ATimeWithoutEnd. The memory case
    // must hit its limit within the same second or it would come back as TimedOut: its string
    // doubles on each turn, so 30 turns ask for 2^30 characters.
    std::optional<PageRunProblem> problem = RunRecord(record, 1000ms);

    ASSERT_EQ(problem.has_value(), c.expected.has_value());
    if (!problem) return;
    EXPECT_TRUE(problem->reason.starts_with(c.reasonStart)) << problem->reason;
    // The expected problems hold an empty reason, so the found one is emptied before the
    // comparison of the remaining fields.
    problem->reason.clear();
    EXPECT_EQ(*problem, *c.expected);
}

const SettingKey* Name() { return &SettingKeyNamed("ZAV_Pet_Name"); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PageRun,
    ::testing::Values(
        PageRunCase{"PlainTexts", [](SettingsRecord&) {}, std::nullopt, ""},
        PageRunCase{"TimeThatUsesASetting", [](SettingsRecord& r) { r.ActionTable[1].Time = "ZAV_Pet_Top * 2"; },
                    std::nullopt, ""},
        PageRunCase{"LettersForATime", [](SettingsRecord& r) { r.ActionTable[2].Time = "abc"; },
                    PageRunProblem{Kind::Throws, FieldPlace::Action(3, ActionField::Time), "abc", ""}, "ReferenceError"},
        PageRunCase{"AMessageThatCallsWhatIsNotThere",
                    [](SettingsRecord& r) { r.ActionTable[3].Message = "\" + missing() + \""; },
                    PageRunProblem{Kind::Throws, FieldPlace::Action(4, ActionField::Message), "\" + missing() + \"", ""},
                    "ReferenceError"},
        PageRunCase{"ANameThatThrows",
                    [](SettingsRecord& r) {
                        // Closes the quoted string, adds a call that throws and opens a new
                        // string, so the line still parses and fails only when it runs. The time
                        // abc below would throw too, but the name has to be the one reported.
                        r.ZAV_Pet_Name = "\" + (function () { throw new Error('no'); })() + \"";
                        r.ActionTable[2].Time = "abc";
                    },
                    PageRunProblem{Kind::Throws, FieldPlace::Setting(*Name()),
                                   "\" + (function () { throw new Error('no'); })() + \"", ""},
                    "Error: no"},
        PageRunCase{"ATimeWithoutEnd", [](SettingsRecord& r) { r.ActionTable[0].Time = "(function(){for(;;){}})()"; },
                    PageRunProblem{.kind = Kind::TimedOut}, ""},
        PageRunCase{"ATimeThatTakesAllMemory",
                    [](SettingsRecord& r) { r.ActionTable[0].Time = "(function(){var s='x';for(;;)s+=s;})()"; },
                    PageRunProblem{.kind = Kind::OutOfMemory}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent's reading of the child's answer: whatever the child wrote, one outcome, and an
// answer that does not read is a crash, never a pass.
TEST(PageRunAnswer, GarbledCutAndHostileAnswersAreCrashes) {
    // The smallest answer that passes: header, one R line with the result, closing E line. Many of
    // the cases below are this text with one thing changed.
    const std::string ok = "zav-ran 2\nR\tok\nE\n";
    const struct {
        const char* name;
        ChildOutcome outcome;
        std::optional<Kind> kind;  // nullopt: the scripts ran
        std::optional<std::size_t> probe;
    } cases[] = {
        {"Ran", {ChildOutcome::End::Exited, 0, ok}, std::nullopt, std::nullopt},
        {"Throws", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tthrows\t1\tTypeError: x\nE\n"}, Kind::Throws, 1},
        {"ThrowsNoProbe", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tthrows\t-\tError\nE\n"}, Kind::Throws,
         std::nullopt},
        {"TimedOutInTheEngine", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\ttimeout\nE\n"}, Kind::TimedOut,
         std::nullopt},
        {"MemoryInTheEngine", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tmemory\nE\n"}, Kind::OutOfMemory,
         std::nullopt},
        {"KilledAtTheDeadline", {ChildOutcome::End::TimedOut, 0, ok}, Kind::TimedOut, std::nullopt},
        {"OverMemory", {ChildOutcome::End::OverMemory, 0, ""}, Kind::OutOfMemory, std::nullopt},
        {"OutOfMemoryExit", {ChildOutcome::End::Exited, kOutOfMemoryExit, ""}, Kind::OutOfMemory, std::nullopt},
        {"CrashedAfterOk", {ChildOutcome::End::Crashed, 0, ok}, Kind::Crashed, std::nullopt},
        {"NotStarted", {ChildOutcome::End::NotStarted, 0, ""}, Kind::Crashed, std::nullopt},
        {"FailedExit", {ChildOutcome::End::Exited, 1, ok}, Kind::Crashed, std::nullopt},
        {"Empty", {ChildOutcome::End::Exited, 0, ""}, Kind::Crashed, std::nullopt},
        {"CutBeforeTheEnd", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tok\n"}, Kind::Crashed, std::nullopt},
        {"OldKind", {ChildOutcome::End::Exited, 0, "zav-ran 1\nR\tok\nE\n"}, Kind::Crashed, std::nullopt},
        {"TwoResults", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tok\nR\tok\nE\n"}, Kind::Crashed, std::nullopt},
        {"AfterTheEnd", {ChildOutcome::End::Exited, 0, ok + "R\tok\n"}, Kind::Crashed, std::nullopt},
        {"UnknownResult", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tfine\nE\n"}, Kind::Crashed, std::nullopt},
        {"OkWithAField", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tok\tx\nE\n"}, Kind::Crashed, std::nullopt},
        {"ProbeBeyondTheRequest", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tthrows\t2\tx\nE\n"}, Kind::Crashed,
         std::nullopt},
        {"NegativeProbe", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tthrows\t-1\tx\nE\n"}, Kind::Crashed,
         std::nullopt},
        {"ThrowsWithoutMessage", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tthrows\t0\nE\n"}, Kind::Crashed,
         std::nullopt},
        {"BadEscape", {ChildOutcome::End::Exited, 0, "zav-ran 2\nR\tthrows\t0\t\\z\nE\n"}, Kind::Crashed,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        // Two probes were asked for, so 0 and 1 are valid numbers and a throws line naming probe 2
        // counts as a crash; a - stands for no probe. How the child ended outranks what it wrote:
        // the ok text with End::TimedOut is still TimedOut, and with exit code 1 it is still
        // Crashed.
        const PageRunAnswer answer = ReadPageRunAnswer(c.outcome, 2);

        ASSERT_EQ(answer.problem.has_value(), c.kind.has_value());
        if (c.kind) {
            EXPECT_EQ(answer.problem->kind, *c.kind);
        }
        EXPECT_EQ(answer.probe, c.probe);
    }
}

TEST(PageRunAnswer, TheEnginesMessageIsCutAndMadeText) {
    const std::string message = "\xFF" + std::string(3000, 'x') + "\xE3\x81";
    // The writer applies the escaping that the reader undoes. End() has to come before Message()
    // is taken, since an answer without its end reads as a crash.
    MessageWriter out("zav-ran 2");
    out.Begin("R").Text("throws").Number(0).Text(message).Put();
    out.End();

    const PageRunAnswer answer = ReadPageRunAnswer({ChildOutcome::End::Exited, 0, out.Message()}, 1);

    ASSERT_TRUE(answer.problem.has_value());
    // The two spare bytes leave room for the repair of FF, which occurs nowhere in UTF-8: U+FFFD
    // takes three bytes where FF took one, so 1024 bytes can become 1026.
    EXPECT_LE(answer.problem->reason.size(), 1024u + 2);
    EXPECT_EQ(SanitizeUtf8(answer.problem->reason), answer.problem->reason);
}

TEST(PageRunRequest, ReadsBackOrIsRefused) {
    // The texts hold what a line format could trip over: a zero byte, tabs, a backslash, CR LF and
    // an empty probe between two others. The length 4 is needed because a string made from the
    // bare literal would end at the zero byte.
    const PageRunRequest request{std::string("c\0\t\\", 4), "a\r\n", {"x", "", "y\tz"},
                                 std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(5)), 900ms};
    const std::string whole = WritePageRunRequest(request);

    const std::optional<PageRunRequest> back = ReadPageRunRequest(whole);

    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->constBytes, request.constBytes);
    EXPECT_EQ(back->actionBytes, request.actionBytes);
    EXPECT_EQ(back->probes, request.probes);
    EXPECT_EQ(back->start, request.start);
    EXPECT_EQ(back->deadline, request.deadline);
    // Refused are, in order: a request without its E line, one cut before its action line, one
    // under the header of another kind, and one that is closed by E but carries a Q line. The
    // second cut relies on the action line starting with A and a tab.
    for (const std::string& refused : {whole.substr(0, whole.size() - 2), whole.substr(0, whole.find("\nA\t") + 1),
                                       "zav-read-scripts 2" + whole.substr(whole.find('\n')),
                                       std::string("zav-run-scripts 2\nT\t1\t5\nC\tx\nA\ty\nQ\tz\nE\n")}) {
        EXPECT_EQ(ReadPageRunRequest(refused), std::nullopt) << refused.substr(0, 60);
    }
}

// The reading of texts as the page reads them: whatever the child wrote, readings only from an
// answer that reads to its end.
TEST(TextReadings, GarbledCutAndHostileAnswersAreRefused) {
    using Readings = std::vector<std::optional<std::string>>;
    // nullopt has two meanings here: as expected it refuses the whole answer, inside Readings it
    // is one text that the child marked with a -. In SurrogatePair, ED A0 BD ED B8 80 are D83D and
    // DE00 encoded singly, which join into U+1F600; the lone D800 after them becomes U+FFFD.
    const struct {
        const char* name;
        ChildOutcome outcome;
        std::optional<Readings> expected;
    } cases[] = {
        {"Whole", {ChildOutcome::End::Exited, 0, "zav-read 2\n+\ta\\tb\n-\nE\n"}, Readings{"a\tb", std::nullopt}},
        {"SurrogatePair",
         {ChildOutcome::End::Exited, 0, "zav-read 2\n+\t\xED\xA0\xBD\xED\xB8\x80\n+\t\xED\xA0\x80\nE\n"},
         Readings{"\xF0\x9F\x98\x80", "\xEF\xBF\xBD"}},
        {"InvalidBytes", {ChildOutcome::End::Exited, 0, "zav-read 2\n+\t\xFF\n-\nE\n"},
         Readings{"\xEF\xBF\xBD", std::nullopt}},
        {"TooFew", {ChildOutcome::End::Exited, 0, "zav-read 2\n+\ta\nE\n"}, std::nullopt},
        {"TooMany", {ChildOutcome::End::Exited, 0, "zav-read 2\n-\n-\n-\nE\n"}, std::nullopt},
        {"CutShort", {ChildOutcome::End::Exited, 0, "zav-read 2\n-\n-\n"}, std::nullopt},
        {"OtherKind", {ChildOutcome::End::Exited, 0, "zav-ran 2\n-\n-\nE\n"}, std::nullopt},
        {"UnknownMark", {ChildOutcome::End::Exited, 0, "zav-read 2\n*\ta\n-\nE\n"}, std::nullopt},
        {"MarkWithoutText", {ChildOutcome::End::Exited, 0, "zav-read 2\n+\n-\nE\n"}, std::nullopt},
        {"TimedOut", {ChildOutcome::End::TimedOut, 0, "zav-read 2\n-\n-\nE\n"}, std::nullopt},
        {"Crashed", {ChildOutcome::End::Crashed, 0, "zav-read 2\n-\n-\nE\n"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Two readings are asked for, so an answer with one or three marks is refused as a whole,
        // not filled up or cut.
        EXPECT_EQ(ReadTextReadings(c.outcome, 2), c.expected) << c.name;
    }
}

}  // namespace
