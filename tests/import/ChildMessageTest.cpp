/*
 * Checks a message format of text lines: the first line is the kind, each record is a line with a
 * tag and tab-separated fields, and a lone E line ends the message. MessageWriter escapes and
 * sends the records, MessageReader gives them back one by one, and Complete tells a whole message
 * from a broken one.
 */
#include "ChildMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every record of a message, and whether it read to its end.
struct Read {
    std::vector<MessageRecord> records;
    bool complete = false;
};

Read ReadAll(std::string_view message, std::string_view kind = "kind 1") {
    MessageReader in(message, kind);
    // Next gives nothing both at the end and at a fault, so Complete is asked after the loop to
    // tell them apart.
    Read read;
    while (std::optional<MessageRecord> r = in.Next()) read.records.push_back(std::move(*r));
    read.complete = in.Complete();
    return read;
}

TEST(ChildMessage, AnyBytesComeBackAsTheyWere) {
    std::string every;
    for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
    // These texts imitate the format itself: a backslash before a t must not come back as a tab,
    // real tabs and line ends must not split a record, and a field E must not end the message.
    const std::vector<std::string> texts = {"", "\\", "\\t", "\t\n\r", "E", "a\\\\nb", every};
    MessageWriter out("kind 1");
    for (const std::string& text : texts) out.Begin("X").Text(text).Number(-42).Put();
    out.End();

    const Read read = ReadAll(out.Message());

    ASSERT_TRUE(read.complete);
    ASSERT_EQ(read.records.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(read.records[i].tag, "X");
        ASSERT_EQ(read.records[i].fields.size(), 2u);
        EXPECT_EQ(read.records[i].fields[0], texts[i]) << i;
        EXPECT_EQ(read.records[i].Number(1, -100, 100), -42);
    }
}

TEST(ChildMessage, ASinkTakesEachRecordAsItIsFinished) {
    std::vector<std::string> sent;
    MessageWriter out("kind 1", [&](std::string_view part) { sent.emplace_back(part); });

    out.Begin("A").Text("x");
    const std::size_t beforePut = sent.size();
    out.Put();
    out.End();

    EXPECT_EQ(beforePut, 0u) << "a record goes out whole";
    // The kind line goes out together with the first record, and End sends its line as a part of
    // its own.
    EXPECT_EQ(sent, (std::vector<std::string>{"kind 1\nA\tx\n", "E\n"}));
}

// What a reader keeps of a message that is not whole or not ours: the records before the fault.
TEST(ChildMessage, GarbledCutAndHostileMessages) {
    // In UnknownEscape, A is read, the fault in B stops the reader and C is never reached, so the
    // count is 1. In EscapeCutAtTheEnd the fault is in A itself, so it is 0. The last message is
    // given its length, 15, because a plain literal would end at the NUL inside it.
    const struct {
        const char* name;
        std::string message;
        std::size_t records;  // read before the fault
        bool complete;
    } cases[] = {
        {"Whole", "kind 1\nA\tx\nB\nE\n", 2, true},
        {"Empty", "", 0, false},
        {"OtherKind", "kind 2\nA\tx\nE\n", 0, false},
        {"KindWithoutLineEnd", "kind 1", 0, false},
        {"KindWithCarriageReturn", "kind 1\r\nA\nE\n", 0, false},
        {"CutInARecord", "kind 1\nA\tx\nB\tyy", 1, false},
        {"CutBeforeTheEnd", "kind 1\nA\tx\n", 1, false},
        {"UnknownEscape", "kind 1\nA\tx\nB\t\\q\nC\nE\n", 1, false},
        {"EscapeCutAtTheEnd", "kind 1\nA\tx\\\nE\n", 0, false},
        {"AfterTheEnd", "kind 1\nA\nE\nA\n", 1, false},
        {"EndWithAField", "kind 1\nE\tx\nE\n", 1, true},  // a record of its own, not the end
        {"NulAndHighBytes", std::string("kind 1\nA\t\0\xFF\x80\nE\n", 15), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        const Read read = ReadAll(c.message);

        EXPECT_EQ(read.records.size(), c.records);
        EXPECT_EQ(read.complete, c.complete);
    }
}

TEST(ChildMessage, NumbersAreWholeAndInRange) {
    // Both bounds belong to the range, so 10 passes and 11 does not. The number of twenty nines
    // does not fit a long long and must come back empty, not wrapped.
    const struct {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"0", 0},      {"-5", -5},        {"10", 10},        {"11", std::nullopt}, {"", std::nullopt},
        {"+1", std::nullopt}, {"1 ", std::nullopt}, {" 1", std::nullopt}, {"1e1", std::nullopt},
        {"0x1", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WholeNumber(c.text, -10, 10), c.value) << c.text;
    // Fields are counted from 0 without the tag, so index 1 is already past the end here.
    const MessageRecord record{"A", {"3"}};
    EXPECT_EQ(record.Number(0, 0, 5), 3);
    EXPECT_EQ(record.Number(1, 0, 5), std::nullopt) << "a field that is not there";
}

}  // namespace
