/*
 * Checks that a read gets only a limited time: in ReadWithin's result the outer optional is empty
 * when the deadline passes, and the inner one is the read's own answer. An exception thrown by the
 * read reaches the caller.
 */
#include "ReadWithin.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "Errors.h"
#include "FileIo.h"
#include "TempFolder.h"

namespace {

using namespace std::chrono_literals;

TEST(ReadWithin, AReadThatDoesNotAnswerIsGivenUpAtTheDeadline) {
    // The read waits until the test lets it go, after the deadline has passed.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // The read holds its own share of ended and a copy of released, so it touches no local of the
    // test when it runs on past the deadline.
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> readEnded = ended->get_future();

    const auto result = ReadWithin(
        [released, ended]() -> std::optional<std::string> {
            released.wait();
            ended->set_value();
            return "late";
        },
        50ms);

    EXPECT_EQ(result, std::nullopt);
    // Let go only after ReadWithin has returned, so the read cannot have finished in time by
    // chance. The 60 s below is a cap, not a delay.
    release->set_value();
    EXPECT_EQ(readEnded.wait_for(60s), std::future_status::ready) << "the read goes on by itself and ends";
}

TEST(ReadWithin, AReadInTimeGivesItsResultOrItsError) {
    EXPECT_EQ(ReadWithin([] { return std::optional<std::string>("x"); }, 60s),
              std::optional<std::optional<std::string>>(std::optional<std::string>("x")));
    // A read that answers with nothing is still an answer: the outer optional is set, the inner
    // one empty.
    EXPECT_EQ(ReadWithin([] { return std::optional<std::string>(); }, 60s),
              std::optional<std::optional<std::string>>(std::optional<std::string>()));
    EXPECT_THROW(ReadWithin([]() -> std::optional<std::string> { throw FileError("p", "no"); }, 60s), FileError);
}

TEST(ReadWithin, AFileIsReadAsReadWholeFileReadsIt) {
    TempFolder folder;
    const std::string path = JoinPath(folder.Path(), "a.txt");
    ReplaceFileAtomically(path, "abcdef");

    // The file has 6 bytes, so a limit of 6 just admits it and the limit of 3 below throws.
    const auto read = ReadWholeFileWithin(path, 6, 60s);

    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, ReadWholeFile(path, 6));
    EXPECT_THROW(ReadWholeFileWithin(path, 3, 60s), FileError) << "larger than its limit";
}

}  // namespace
