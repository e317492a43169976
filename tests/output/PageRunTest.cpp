#include "PageRun.h"

#include <gtest/gtest.h>

#include <functional>

#include "ActionScript.h"
#include "ConstScript.h"
#include "basMain.h"

namespace {

using namespace std::chrono_literals;
using Kind = PageRunProblem::Kind;

std::optional<PageRunProblem> RunRecord(const SettingsRecord& record,
                                        std::chrono::milliseconds deadline = kScriptDeadline) {
    return RunAsPage(record, BuildConstScript(record), BuildActionScript(record), deadline);
}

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

void PrintTo(const PageRunCase& c, std::ostream* out) { *out << c.name; }

class PageRun : public ::testing::TestWithParam<PageRunCase> {};

TEST_P(PageRun, TellsTheTextThatFails) {
    const PageRunCase& c = GetParam();
    SettingsRecord record = FourActions();
    c.edit(record);

    std::optional<PageRunProblem> problem = RunRecord(record, 1000ms);

    ASSERT_EQ(problem.has_value(), c.expected.has_value());
    if (!problem) return;
    EXPECT_TRUE(problem->reason.starts_with(c.reasonStart)) << problem->reason;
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
                    PageRunProblem{Kind::Throws, nullptr, 3, ActionField::Time, "abc", ""}, "ReferenceError"},
        PageRunCase{"AMessageThatCallsWhatIsNotThere",
                    [](SettingsRecord& r) { r.ActionTable[3].Message = "\" + missing() + \""; },
                    PageRunProblem{Kind::Throws, nullptr, 4, ActionField::Message, "\" + missing() + \"", ""},
                    "ReferenceError"},
        PageRunCase{"ANameThatThrows",
                    [](SettingsRecord& r) {
                        r.ZAV_Pet_Name = "\" + (function () { throw new Error('no'); })() + \"";
                        r.ActionTable[2].Time = "abc";
                    },
                    PageRunProblem{Kind::Throws, Name(), 0, std::nullopt,
                                   "\" + (function () { throw new Error('no'); })() + \"", ""},
                    "Error: no"},
        PageRunCase{"ATimeWithoutEnd", [](SettingsRecord& r) { r.ActionTable[0].Time = "(function(){for(;;){}})()"; },
                    PageRunProblem{Kind::TimedOut, nullptr, 0, std::nullopt, "", ""}, ""},
        PageRunCase{"ATimeThatTakesAllMemory",
                    [](SettingsRecord& r) { r.ActionTable[0].Time = "(function(){var s='x';for(;;)s+=s;})()"; },
                    PageRunProblem{Kind::OutOfMemory, nullptr, 0, std::nullopt, "", ""}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
