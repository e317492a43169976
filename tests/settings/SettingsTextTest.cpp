/*
 * Checks the layer that lets callers use UTF-8 names and values while the file keeps its own
 * encoding. SettingsText picks the encoding from the mark at the start of the bytes or, without
 * one, from the caller's preference; Read and Write then convert in both directions, and Bytes
 * gives back the complete file. The tables cover the choice of encoding, writing, and values that
 * are refused with an EncodeError. A last table covers MayBeUtf8, which tells whether unmarked
 * bytes leave the encoding in doubt.
 */
#include "SettingsText.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "Errors.h"

namespace {

// UTF-16 code units as bytes, in the byte order asked for.
std::string Utf16(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (char16_t u : units) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        // The order of the two halves is the only difference between the forms: ペ is U+30DA, so it
        // becomes DA 30 in little-endian order and 30 DA in big-endian order. No mark is added
        // here; the cases put one in front themselves.
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

const std::string kLeMark = "\xFF\xFE";
const std::string kBeMark = "\xFE\xFF";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// The caller's choice is preferred, the encoding really used is expected; they differ wherever a
// mark overrules the choice or the choice cannot apply.
struct EncodingCase {
    std::string name;
    std::string bytes;
    FileEncoding preferred;
    FileEncoding expected;
    std::optional<std::string> value;  // of key k in section S, as UTF-8
};

class SettingsTextEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(SettingsTextEncoding, ReadsAsWindowsAndKeepsEveryByte) {
    const EncodingCase& c = GetParam();

    const SettingsText text(c.bytes, c.preferred);

    EXPECT_EQ(text.Encoding(), c.expected);
    EXPECT_EQ(text.Read("S", "k"), c.value);
    // Nothing was written, so the bytes must come back unchanged, including damaged characters
    // that Read could only show as replacements.
    EXPECT_EQ(text.Bytes(), c.bytes);
}

// A mark wins over the preference. Without one, the preference picks between CP932 and UTF-8, and
// the same three bytes E8 A1 B1 read as two characters or as one. The lone surrogate reads as
// three U+FFFD, and the letters on both sides of it survive. The single byte left over at the end
// of a UTF-16 file belongs to no code unit and does not show up in the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTextEncoding,
    ::testing::Values(
        EncodingCase{"Cp932", "[S]\r\nk=\x83\x79\x83\x62\x83\x67\r\n", FileEncoding::Cp932, FileEncoding::Cp932,
                     "ペット"},
        // E8 A1 B1 is valid UTF-8 (衱) and CP932 (陦ｱ): without a mark it is CP932.
        EncodingCase{"Cp932ThatIsValidUtf8", "[S]\r\nk=\xE8\xA1\xB1\r\n", FileEncoding::Cp932, FileEncoding::Cp932,
                     "陦ｱ"},
        EncodingCase{"UnmarkedUtf8AsTheUserSays", "[S]\r\nk=\xE8\xA1\xB1\r\n", FileEncoding::Utf8, FileEncoding::Utf8,
                     "衱"},
        EncodingCase{"Utf8WithMark", kUtf8Mark + "[S]\r\nk=ペット\r\n", FileEncoding::Cp932, FileEncoding::Utf8WithMark,
                     "ペット"},
        EncodingCase{"MarkOutweighsTheAnswer", kUtf8Mark + "[S]\r\nk=v\r\n", FileEncoding::Utf8,
                     FileEncoding::Utf8WithMark, "v"},
        EncodingCase{"Utf16Le", kLeMark + Utf16(u"[S]\r\nk=ペット\r\n", false), FileEncoding::Cp932,
                     FileEncoding::Utf16Le, "ペット"},
        EncodingCase{"Utf16Be", kBeMark + Utf16(u"[S]\r\nk=ペット\r\n", true), FileEncoding::Cp932,
                     FileEncoding::Utf16Be, "ペット"},
        EncodingCase{"Utf16SurrogatePair", kLeMark + Utf16(u"[S]\r\nk=\U0001F408\r\n", false), FileEncoding::Cp932,
                     FileEncoding::Utf16Le, "\U0001F408"},
        // Damage in a UTF-16 file is kept for the save and reads as U+FFFD.
        EncodingCase{"Utf16LoneSurrogate",
                     kLeMark + Utf16(u"[S]\r\nk=a\xD800"
                                     "b\r\n",
                                     false),
                     FileEncoding::Cp932, FileEncoding::Utf16Le,
                     "a\uFFFD\uFFFD\uFFFD"
                     "b"},
        EncodingCase{"Utf16OddLastByte", kLeMark + Utf16(u"[S]\r\nk=v\r\n", false) + "x", FileEncoding::Cp932,
                     FileEncoding::Utf16Le, "v"},
        EncodingCase{"Utf16CrOnly", kBeMark + Utf16(u"[S]\rk=1\rj=2\r", true), FileEncoding::Cp932,
                     FileEncoding::Utf16Be, "1"},
        EncodingCase{"OnlyAMark", kUtf8Mark, FileEncoding::Cp932, FileEncoding::Utf8WithMark, std::nullopt},
        // A UTF-16 answer cannot stand for bytes without a mark.
        EncodingCase{"Utf16WithoutMarkIsCp932", "[S]\r\nk=v\r\n", FileEncoding::Utf16Le, FileEncoding::Cp932, "v"}),
    CaseName());

// The value is UTF-8 in each row, while before and after are in the encoding of the file.
struct WriteCase {
    std::string name;
    std::string before;
    FileEncoding preferred;
    std::string value;
    std::string after;
};

class SettingsTextWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsTextWrite, StoresTheValueInTheFilesEncoding) {
    const WriteCase& c = GetParam();
    SettingsText text(c.before, c.preferred);

    text.Write("S", "k", c.value);

    EXPECT_EQ(text.Bytes(), c.after);
    // Reading back through the same object shows that the conversion to the file's encoding loses
    // nothing for these values.
    EXPECT_EQ(text.Read("S", "k"), c.value);
}

// Only the written line is converted; the mark, the comments and the other keys keep their bytes.
// An empty file with the preference Utf8WithMark gains its mark with the first write. In the last
// row a lone surrogate in a comment and an odd final byte both outlast a change to k.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTextWrite,
    ::testing::Values(
        WriteCase{"Cp932", "[S]\r\nk=1\r\n", FileEncoding::Cp932, "ペット", "[S]\r\nk=\x83\x79\x83\x62\x83\x67\r\n"},
        WriteCase{"Cp932ThatIsValidUtf8", "", FileEncoding::Cp932, "陦ｱ", "[S]\r\nk=\xE8\xA1\xB1\r\n"},
        WriteCase{"UnmarkedUtf8", "[S]\r\nk=\xE8\xA1\xB1\r\n", FileEncoding::Utf8, "ペット", "[S]\r\nk=ペット\r\n"},
        WriteCase{"Utf8WithMark", kUtf8Mark + "[S]\r\n; ペ\r\nk=1\r\n", FileEncoding::Cp932, "ねこ",
                  kUtf8Mark + "[S]\r\n; ペ\r\nk=ねこ\r\n"},
        WriteCase{"NewFileWithMark", "", FileEncoding::Utf8WithMark, "ねこ", kUtf8Mark + "[S]\r\nk=ねこ\r\n"},
        WriteCase{"Utf16Le", kLeMark + Utf16(u"; x\r\n[S]\r\nk=1\r\n", false), FileEncoding::Cp932, "ねこ",
                  kLeMark + Utf16(u"; x\r\n[S]\r\nk=ねこ\r\n", false)},
        WriteCase{"Utf16BeNewKey", kBeMark + Utf16(u"[S]\rj=1\r", true), FileEncoding::Cp932, "ねこ",
                  kBeMark + Utf16(u"[S]\rj=1\rk=ねこ\r\n", true)},
        WriteCase{"Utf16KeepsDamageElsewhere", kLeMark + Utf16(u"; \xDC00\r\n[S]\r\nk=1\r\n", false) + "x",
                  FileEncoding::Cp932, "2", kLeMark + Utf16(u"; \xDC00\r\n[S]\r\nk=2\r\n", false) + "x"}),
    CaseName());

// The character is the one the error must name, as UTF-8, and not the whole value.
struct RefusalCase {
    std::string name;
    std::string before;
    std::string value;
    std::string character;
};

class SettingsTextRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every text of the program also goes into the CP932 scripts, whatever the file's encoding.
TEST_P(SettingsTextRefusal, RefusesWhatCp932CannotHoldInEveryEncoding) {
    const RefusalCase& c = GetParam();
    SettingsText text(c.before);

    try {
        // The place passed here travels unchanged into the exception, so the error can say which
        // setting was refused.
        text.Write("S", "k", c.value, PlaceOf("ZAV_Pet_Name"));
        // FAIL leaves the test function, so the byte comparison at the end runs only after the
        // expected exception.
        FAIL() << "written";
    } catch (const EncodeError& e) {
        EXPECT_EQ(e.Place(), PlaceOf("ZAV_Pet_Name"));
        EXPECT_EQ(e.Character(), c.character);
    }
    // The refusal must come before any change: a half-done write would show up here.
    EXPECT_EQ(text.Bytes(), c.before);
}

// The cat and the Korean syllable have no CP932 form and are refused even in files that could hold
// them. A line break is refused for another reason: it would end the line of the key and turn the
// rest of the value into a line of its own.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsTextRefusal,
                         ::testing::Values(RefusalCase{"Cp932", "[S]\r\nk=1\r\n", "ねこ🐈", "🐈"},
                                           RefusalCase{"Utf8WithMark", kUtf8Mark + "[S]\r\nk=1\r\n", "ねこ🐈", "🐈"},
                                           RefusalCase{"Utf16", kLeMark + Utf16(u"[S]\r\nk=1\r\n", false), "안", "안"},
                                           RefusalCase{"LineBreak", kUtf8Mark + "[S]\r\nk=1\r\n", "a\rb", "\r"}),
                         CaseName());

TEST(SettingsText, FoldsOnlyWhereTheFileCannotHoldTheCharacter) {
    SettingsText cp932("");
    SettingsText utf8(kUtf8Mark);

    cp932.Write("S", "k", "〜¥");
    utf8.Write("S", "k", "〜¥");

    // The CP932 file holds the full-width forms in place of the two characters, and that is what
    // comes back. Such a replacement counts as a success, unlike the cat above, and the UTF-8 file
    // keeps the characters as they were passed.
    EXPECT_EQ(cp932.Read("S", "k"), "～￥");
    EXPECT_EQ(utf8.Read("S", "k"), "〜¥");
}

TEST(SettingsText, JapaneseNamesMatchInEveryEncoding) {
    const SettingsText cp932("[\x83\x5A]\r\n\x83\x41=1\r\n");
    const SettingsText utf16(kLeMark + Utf16(u"[セ]\r\nア=1\r\n", false));

    EXPECT_EQ(cp932.Read("セ", "ア"), "1");
    // セ and ホ are 83 5A and 83 7A, and ア and ヂ are 83 41 and 83 61. Ignoring letter case byte by
    // byte would make each pair equal and find a value here.
    EXPECT_EQ(cp932.Read("ホ", "ア"), std::nullopt);
    EXPECT_EQ(cp932.Read("セ", "ヂ"), std::nullopt);
    EXPECT_EQ(utf16.Read("セ", "ア"), "1");
    EXPECT_EQ(utf16.Read("セ", "ヂ"), std::nullopt);
}

struct MayBeUtf8Case {
    std::string name;
    std::string bytes;
    bool expected;
};

class MayBeUtf8Detection : public ::testing::TestWithParam<MayBeUtf8Case> {};

TEST_P(MayBeUtf8Detection, AsksOnlyAboutUnmarkedValidUtf8) {
    EXPECT_EQ(MayBeUtf8(GetParam().bytes), GetParam().expected);
}

// A true result needs no mark, valid UTF-8 and at least one character beyond ASCII, since pure
// ASCII reads the same either way. It means doubt and not certainty: E3 81 82 60 is valid in both
// encodings. The byte 83 cannot begin a UTF-8 character, so the CP932 row is ruled out.
INSTANTIATE_TEST_SUITE_P(Cases, MayBeUtf8Detection,
                         ::testing::Values(MayBeUtf8Case{"Utf8", "[S]\r\nk=ペット\r\n", true},
                                           MayBeUtf8Case{"Cp932ThatIsValidUtf8", "k=\xE3\x81\x82\x60", true},
                                           MayBeUtf8Case{"Cp932", "k=\x83\x79\x83\x62\x83\x67", false},
                                           MayBeUtf8Case{"Ascii", "[S]\r\nk=1\r\n", false},
                                           MayBeUtf8Case{"MarkedUtf8", kUtf8Mark + "k=ペット", false}),
                         CaseName());

}  // namespace
