/*
 * Pins down how ProfileText reads and changes INI text held in memory; no file is involved. Three
 * tables drive the parameterized tests: one for reading a value, one for the length limit on a
 * value, one for the exact bytes after a write. The single tests cover what a table row cannot:
 * several reads or writes on the same object, where an earlier call must not change what a later
 * one finds, and a move of the object. Byte strings are compared in full, so line ends, blanks and
 * letter case in the expected values all matter.
 */
#include "Profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CoreTestSupport.h"

namespace {

// An expected value of nullopt means that no such key is found; an empty string means that the key
// is there with nothing after the equals sign. The two must not be merged, because a caller can
// fall back to a default only in the first case.
struct ReadCase {
    std::string name;
    std::string file;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesTheValueByTheProfileRules) {
    const ReadCase& c = GetParam();
    // The constructor gets no encoding here, while the pass below names Cp932. Both have to reach
    // the same answer for every row.
    const ProfileText profile(c.file);

    // Read returns a view, so the profile is a named object that is still alive when the value is
    // compared.
    const std::optional<std::string_view> value = profile.Read(c.section, c.key);

    EXPECT_EQ(value, c.expected);
    // Read in one pass over the section, the first line of the name is the one Read reads.
    std::optional<std::string> first;
    // A second route to the same answer: the callback gets the key lines of the section, and the
    // check on first keeps the earliest match. With k=1 followed by K=2 and the key k, first
    // becomes "1" and the second line is passed over. If nothing matches, first stays empty, which
    // equals an expected nullopt.
    ProfileText::ForEachKeyIn(c.file, TextEncoding::Cp932, c.section,
                              [&](std::string_view name, std::string_view line, bool) {
                                  if (!first && SameProfileName(name, c.key, TextEncoding::Cp932))
                                      first = std::string(line);
                              });
    EXPECT_EQ(first, c.expected) << "one pass over the section";
}

// Blanks around a value go first, then a single pair of equal quotes. The text after the equals
// sign in BlanksInsideQuotesKept is a quoted " a " with blanks outside the quotes; the outer
// blanks and the quotes go, the inner blanks stay. A value written with two quotes on each side
// keeps one on each side, and a lone quote is no pair. Of two sections with equal names only the
// first is searched: in KeyOnlyInSecondEqualSection k=2 exists, but the read finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"Plain", "[S]\r\nk=v\r\n", "S", "k", "v"},
                      ReadCase{"EmptyValue", "[S]\r\nk=\r\n", "S", "k", ""},
                      ReadCase{"BlanksAroundKeyAndValue", "[S]\r\n  k \t=  v w \t\r\n", "S", "k", "v w"},
                      ReadCase{"DoubleQuotesRemoved", "[S]\r\nk=\"1px solid black\"\r\n", "S", "k", "1px solid black"},
                      ReadCase{"SingleQuotesRemoved", "[S]\r\nk='v'\r\n", "S", "k", "v"},
                      ReadCase{"EmptyQuotes", "[S]\r\nk=\"\"\r\n", "S", "k", ""},
                      ReadCase{"BlanksInsideQuotesKept", "[S]\r\nk= \" a \" \r\n", "S", "k", " a "},
                      ReadCase{"OnlyOnePairRemoved", "[S]\r\nk=\"\"a\"\"\r\n", "S", "k", "\"a\""},
                      ReadCase{"LoneQuoteKept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
                      ReadCase{"MismatchedQuotesKept", "[S]\r\nk=\"v'\r\n", "S", "k", "\"v'"},
                      ReadCase{"ValueAfterFirstEquals", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
                      ReadCase{"DoubleByteValueWhole", "[S]\r\nk=\x83\x54\x83\x93\x83\x76\x83\x8B\r\n", "S", "k",
                               "\x83\x54\x83\x93\x83\x76\x83\x8B"},
                      ReadCase{"MissingSection", "[S]\r\nk=v\r\n", "T", "k", std::nullopt},
                      ReadCase{"MissingKey", "[S]\r\nk=v\r\n", "S", "x", std::nullopt},
                      ReadCase{"KeyOfAnotherSection", "[S]\r\nk=v\r\n[T]\r\n", "T", "k", std::nullopt},
                      ReadCase{"EmptyFile", "", "S", "k", std::nullopt},
                      ReadCase{"NamesIgnoreLetterCase", "[setting]\r\nzav_pet_top=60\r\n", "SETTING", "ZAV_Pet_Top",
                               "60"},
                      // ア is 83 41 and ヂ 83 61, セ 83 5A and ホ 83 7A: the trail bytes are no letters.
                      ReadCase{"TrailByteIsNoLetterInKey", "[S]\r\n\x83\x41=1\r\n", "S", "\x83\x61", std::nullopt},
                      ReadCase{"TrailByteIsNoLetterInSection", "[\x83\x5A]\r\nk=1\r\n", "\x83\x7A", "k", std::nullopt},
                      ReadCase{"LetterAfterDoubleByteFolds",
                               "[S]\r\n\x83\x41"
                               "A=1\r\n",
                               "S",
                               "\x83\x41"
                               "a",
                               "1"},
                      ReadCase{"FirstOfTwoEqualKeys", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1"},
                      ReadCase{"FirstOfTwoEqualSections", "[S]\r\nk=1\r\n[S]\r\nk=2\r\n", "S", "k", "1"},
                      ReadCase{"KeyOnlyInSecondEqualSection", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", "S", "k", std::nullopt},
                      ReadCase{"CommentIsNoKey", "[S]\r\n;k=v\r\n", "S", "k", std::nullopt},
                      ReadCase{"IndentedCommentIsNoKey", "[S]\r\n  ;k=v\r\n", "S", "k", std::nullopt},
                      ReadCase{"KeyBeforeAnySection", "k=v\r\n[S]\r\n", "S", "k", std::nullopt},
                      ReadCase{"LineWithoutEqualsIsNoKey", "[S]\r\nk\r\n", "S", "k", std::nullopt},
                      // A line ends at every CR and every LF; CR LF is one line end.
                      ReadCase{"CrOnlyFirstKey", "[S]\rk=1\rj=2\r", "S", "k", "1"},
                      ReadCase{"CrOnlySecondKey", "[S]\rk=1\rj=2\r", "S", "j", "2"},
                      ReadCase{"LoneCrInCrLfFileEndsTheValue", "[S]\r\nk=a\rb=2\r\n", "S", "k", "a"},
                      ReadCase{"LoneCrInCrLfFileStartsAKey", "[S]\r\nk=a\rb=2\r\n", "S", "b", "2"},
                      ReadCase{"DoubledCrBeforeLf", "[S]\r\r\nk=v\r\r\n", "S", "k", "v"},
                      ReadCase{"LfThenCrIsTwoLineEnds", "[S]\n\rk=v\n\r", "S", "k", "v"},
                      ReadCase{"LfLineEnds", "[S]\nk=v\nj=w\n", "S", "j", "w"},
                      ReadCase{"LastLineWithoutLineEnd", "[S]\r\nk=v", "S", "k", "v"},
                      ReadCase{"HeaderWithBlanks", "  [ S ]  \r\nk=v\r\n", "S", "k", "v"},
                      // 0x81 0x5D is one CP932 character, so this line has no closing bracket and is no header.
                      ReadCase{"TrailByteIsNoClosingBracket", "[S]\r\n[\x81]\r\nk=v\r\n", "S", "k", "v"}),
    CaseName());

// A file read key by key in its order finds each key after the one before; in any other order,
// and with a key written twice between them, each read is still the first line of its name.
TEST(ProfileRead, EveryOrderOfReadsFindsTheFirstLineOfEachName) {
    // A=3 and b=5 repeat earlier names under case-insensitive comparison, so an answer of 3 or 5
    // means that a repeat was taken for the first line. The key c stands between them, so reading
    // it moves past A=3, and the next read of a has to find a line further up.
    const ProfileText profile("[S]\r\na=1\r\nb=2\r\nA=3\r\nc=4\r\nb=5\r\n", TextEncoding::Cp932);
    const std::pair<std::string_view, std::string_view> reads[] = {
        {"a", "1"}, {"b", "2"}, {"c", "4"}, {"a", "1"}, {"B", "2"}, {"c", "4"}, {"c", "4"}, {"A", "1"}, {"b", "2"},
    };
    for (const auto& [key, value] : reads) EXPECT_EQ(profile.Read("S", key), value) << key;
    // A key that is not there ends its search without a hit. The read of a after it must still
    // find the section's first line, so a miss may not leave a later search starting too far down.
    EXPECT_EQ(profile.Read("S", "d"), std::nullopt);
    EXPECT_EQ(profile.Read("S", "a"), "1");

    // [s] is the same name as [S], which makes b=4 part of a second equal section. Reading b from
    // S therefore gives nothing, although the key can be seen under [s].
    const ProfileText sections("[S]\r\na=1\r\n[T]\r\na=2\r\nb=3\r\n[s]\r\nb=4\r\n", TextEncoding::Cp932);
    // The rows switch between sections on purpose. After a was read from S as 1, the same key in T
    // must give 2, and the lower-case t must lead to the same section as T. The unknown section U
    // comes between two reads that succeed.
    const std::tuple<std::string_view, std::string_view, std::optional<std::string_view>> alternating[] = {
        {"S", "a", "1"}, {"S", "a", "1"}, {"T", "a", "2"}, {"T", "b", "3"},          {"S", "b", std::nullopt},
        {"T", "a", "2"}, {"t", "b", "3"}, {"S", "a", "1"}, {"U", "a", std::nullopt}, {"T", "b", "3"},
    };
    for (const auto& [section, key, value] : alternating) {
        EXPECT_EQ(sections.Read(section, key), value) << section << "." << key;
    }
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

struct CutCase {
    std::string name;
    std::string value;  // as it stands after "="
    TextEncoding encoding;
    std::string expected;
};

class ProfileCut : public ::testing::TestWithParam<CutCase> {};

// The limit is applied to the value alone: the key, the equals sign and quotes removed as a pair
// do not count towards the 1024 bytes.
TEST_P(ProfileCut, KeepsAtMost1024BytesOfWholeCharacters) {
    const CutCase& c = GetParam();
    // The encoding is passed explicitly because it decides where a character ends and how many
    // bytes it counts for.
    const ProfileText profile("[S]\r\nk=" + c.value + "\r\n", c.encoding);

    const std::optional<std::string_view> value = profile.Read("S", "k");

    EXPECT_EQ(value, c.expected);
}

// The same character takes two bytes in CP932 and three in UTF-8, but counts as two towards the
// limit in both encodings.
const std::string kKana = "\x83\x54";          // サ in CP932
const std::string kKanaUtf8 = "\xE3\x82\xB5";  // サ in UTF-8

// With 1023 letters before it, a two-byte character would end at 1025, so it is dropped whole and
// 1023 bytes remain. With 1022 letters it ends exactly at 1024 and is kept, and only the b after
// it goes. In UTF-8 that second value is 1025 bytes long as stored, yet it is kept because its
// CP932 form has 1024. Quotes come off before the count, so 1026 bytes with quotes give a full
// 1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileCut,
    ::testing::Values(CutCase{"Exactly1024", Repeat('a', 1024), TextEncoding::Cp932, Repeat('a', 1024)},
                      CutCase{"Longer", Repeat('a', 1500), TextEncoding::Cp932, Repeat('a', 1024)},
                      CutCase{"QuotesRemovedBeforeCut", "\"" + Repeat('a', 1024) + "\"", TextEncoding::Cp932,
                              Repeat('a', 1024)},
                      CutCase{"DoubleByteAtTheCutStaysWhole", Repeat('a', 1023) + kKana + "b", TextEncoding::Cp932,
                              Repeat('a', 1023)},
                      CutCase{"DoubleBytesUpToTheCut", Repeat('a', 1022) + kKana + "b", TextEncoding::Cp932,
                              Repeat('a', 1022) + kKana},
                      // 0x54 is a CP932 trail byte too: only a scan from the start tells where characters end.
                      CutCase{"TrailByteLikeAscii",
                              Repeat('a', 1) +
                                  [] {
                                      std::string s;
                                      // One letter and 600 two-byte characters make 1201 bytes,
                                      // well past the limit.
                                      for (int i = 0; i < 600; ++i) s += kKana;
                                      return s;
                                  }(),
                              TextEncoding::Cp932,
                              "a" +
                                  [] {
                                      std::string s;
                                      // One letter and 511 two-byte characters make 1023 bytes. A
                                      // 512th would end at 1025, so the result stops one byte
                                      // below the limit.
                                      for (int i = 0; i < 511; ++i) s += kKana;
                                      return s;
                                  }()},
                      // A UTF-8 value is cut where its CP932 form would be: サ counts two bytes, ｻ one.
                      CutCase{"Utf8CharacterAtTheCutStaysWhole", Repeat('a', 1023) + kKanaUtf8, TextEncoding::Utf8,
                              Repeat('a', 1023)},
                      CutCase{"Utf8CountsCp932Bytes", Repeat('a', 1022) + kKanaUtf8 + "b", TextEncoding::Utf8,
                              Repeat('a', 1022) + kKanaUtf8},
                      CutCase{"Utf8HalfWidthKatakanaCountsOne", Repeat('a', 1023) + "ｻb", TextEncoding::Utf8,
                              Repeat('a', 1023) + "ｻ"}),
    CaseName());

// The fields before and after hold the whole text, not just the line concerned, so a change to any
// other byte fails the case.
struct WriteCase {
    std::string name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheKeysLine) {
    const WriteCase& c = GetParam();
    ProfileText profile(c.before);

    profile.Write(c.section, c.key, c.value);

    EXPECT_EQ(profile.Bytes(), c.after);
}

// An existing key's line is rebuilt as key=value in the spelling passed in, without blanks, and
// ends in CR LF. A new key goes after the section's last key line, ahead of blank lines and
// comments that close the section, or right after the header if there are no keys. A new section
// goes to the end of the text. If the line before the new one has no line end, it gets CR LF
// first: "a=1" at the end of the text becomes "a=1", CR LF, "b=2", CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"ReplacesInPlace", "[S]\r\na=1\r\nb=2\r\n", "S", "a", "9", "[S]\r\na=9\r\nb=2\r\n"},
        WriteCase{"SameValueLineRewritten", "[S]\r\n a = 1 \r\n", "S", "a", "1", "[S]\r\na=1\r\n"},
        WriteCase{"KeyAsPassed", "[s]\r\nzav_pet_top=1\r\n", "S", "ZAV_Pet_Top", "2", "[s]\r\nZAV_Pet_Top=2\r\n"},
        WriteCase{"ValueAsPassed", "[S]\r\na=1\r\n", "S", "a", "\" x \"", "[S]\r\na=\" x \"\r\n"},
        WriteCase{"NewKeyBeforeBlankLinesEndingSection", "[S]\r\na=1\r\n\r\n[T]\r\nx=1\r\n", "S", "b", "2",
                  "[S]\r\na=1\r\nb=2\r\n\r\n[T]\r\nx=1\r\n"},
        WriteCase{"NewKeyBeforeCommentEndingSection", "[S]\r\na=1\r\n; note\r\n", "S", "b", "2",
                  "[S]\r\na=1\r\nb=2\r\n; note\r\n"},
        WriteCase{"NewKeyInSectionWithoutKeys", "[S]\r\n\r\n[T]\r\n", "S", "a", "1", "[S]\r\na=1\r\n\r\n[T]\r\n"},
        WriteCase{"NewKeyAfterLastLineWithoutLineEnd", "[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
        WriteCase{"NewSectionAtEndWithoutBlankLine", "[S]\r\na=1\r\n\r\n", "T", "x", "1",
                  "[S]\r\na=1\r\n\r\n[T]\r\nx=1\r\n"},
        WriteCase{"NewSectionAfterLastLineWithoutLineEnd", "[S]\r\na=1", "T", "x", "1", "[S]\r\na=1\r\n[T]\r\nx=1\r\n"},
        WriteCase{"NewSectionInEmptyFile", "", "S", "a", "1", "[S]\r\na=1\r\n"},
        WriteCase{"NewSectionAfterPreambleOnly", "; only a comment", "S", "a", "1",
                  "; only a comment\r\n[S]\r\na=1\r\n"},
        WriteCase{"OtherLinesKeptByteForByte", "; top\n[S]\r\n;a=0\r\nodd line\na=1\r\n  \t\r\nb=2", "S", "a", "2",
                  "; top\n[S]\r\n;a=0\r\nodd line\na=2\r\n  \t\r\nb=2"},
        WriteCase{"FirstOfTwoEqualKeysReplaced", "[S]\r\na=1\r\na=2\r\n", "S", "a", "3", "[S]\r\na=3\r\na=2\r\n"},
        WriteCase{"FirstOfTwoEqualSectionsWritten", "[S]\r\na=1\r\n[S]\r\nb=1\r\n", "S", "b", "2",
                  "[S]\r\na=1\r\nb=2\r\n[S]\r\nb=1\r\n"},
        WriteCase{"SectionNameIgnoresLetterCase", "[setting]\r\na=1\r\n", "SETTING", "b", "2",
                  "[setting]\r\na=1\r\nb=2\r\n"},
        WriteCase{"TrailByteKeyIsAnotherKey", "[S]\r\n\x83\x41=1\r\n", "S", "\x83\x61", "new",
                  "[S]\r\n\x83\x41=1\r\n\x83\x61=new\r\n"},
        WriteCase{"TrailByteSectionIsAnotherSection", "[\x83\x5A]\r\nk=1\r\n", "\x83\x7A", "k", "2",
                  "[\x83\x5A]\r\nk=1\r\n[\x83\x7A]\r\nk=2\r\n"},
        // Lines not written keep their CR; the written line ends in CR LF.
        WriteCase{"CrOnlyFileKeepsItsOtherLines", "[S]\rk=1\rj=2\r", "S", "k", "5", "[S]\rk=5\r\nj=2\r"},
        WriteCase{"NewKeyAfterCrOnlyLine", "[S]\rk=1\r", "S", "j", "2", "[S]\rk=1\rj=2\r\n"},
        WriteCase{"LoneCrLineInCrLfFile", "[S]\r\nk=a\rb=2\r\n", "S", "b", "3", "[S]\r\nk=a\rb=3\r\n"},
        WriteCase{"DoubledCrKeepsTheEmptyLine", "[S]\r\r\nk=v\r\r\n", "S", "k", "w", "[S]\r\r\nk=w\r\n\r\n"}),
    CaseName());

TEST(ProfileText, KeepsEveryByteWhenNothingIsWritten) {
    // Mixes a UTF-8 mark with bytes that are not valid UTF-8, a header that never closes because
    // 81 5D is one character, a line without an equals sign, and CR, LF and CR LF in several
    // orders. None of this may be normalized while the text is split into lines.
    const std::string file = "\xEF\xBB\xBF; x\r\n[S]\r\na=1\n\r\n[\x81]\r\nb=\x81\x5C\rc\r\r\n\r\n\n\r[T]\r";

    EXPECT_EQ(ProfileText(file).Bytes(), file);
}

TEST(ProfileText, NewKeysFollowEachOtherInWriteOrder) {
    ProfileText profile("[S]\r\na=1\r\n\r\n[T]\r\n");

    profile.Write("S", "b", "2");
    profile.Write("S", "c", "3");
    // The two lines added to S have pushed [T] further down, so this write lands correctly only if
    // the place of T is up to date.
    profile.Write("T", "x", "4");
    // b exists by now, so its line is replaced where it stands and stays ahead of c instead of
    // being added again.
    profile.Write("S", "b", "5");

    EXPECT_EQ(profile.Bytes(), "[S]\r\na=1\r\nb=5\r\nc=3\r\n\r\n[T]\r\nx=4\r\n");
    EXPECT_EQ(profile.Read("S", "c"), "3");
}

TEST(ProfileText, SurvivesAMove) {
    ProfileText first("[S]\nk=v\n");  // short enough to sit inside a string object
    first.Write("S", "j", "w");

    // Characters kept inside a string object change their address when the object moves. A view or
    // pointer still aimed at the old object would give wrong bytes in the reads below, while
    // longer text on the heap could hide this. After the write the text is 13 bytes long.
    const ProfileText moved = std::move(first);

    EXPECT_EQ(moved.Read("S", "k"), "v");
    // The old lines keep their LF, while the written one ends in CR LF.
    EXPECT_EQ(moved.Bytes(), "[S]\nk=v\nj=w\r\n");
}

TEST(ProfileText, ReadsWhatWasWritten) {
    ProfileText profile;

    profile.Write("S", "a", "\"1\"");
    // A matches the existing a, so there is still one line, now with the new spelling. The quotes
    // stay in the stored bytes and come off only when the value is read.
    profile.Write("S", "A", "\"2\"");

    EXPECT_EQ(profile.Read("s", "a"), "2");
    EXPECT_EQ(profile.Bytes(), "[S]\r\nA=\"2\"\r\n");
}

}  // namespace
