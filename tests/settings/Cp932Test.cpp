/*
 * Pins the CP932 converter to the Windows code page, first with picked characters and then over
 * the whole code space. TryEncodeCp932 turns UTF-8 into bytes or reports the first character it
 * cannot hold, EncodeCp932 throws an EncodeError with the place instead, and DecodeCp932 turns
 * bytes back and tells whether some were invalid. Encoding and decoding are not exact inverses:
 * some characters fold to a look-alike, and some characters have several codes of which one is
 * written. kFolds and Duplicates list these exceptions for the exhaustive tests. The last tests
 * cover malformed input, UTF-8 detection and repair.
 */
#include "Cp932.h"

#include <gtest/gtest.h>

#include <map>

#include "Cp932_p.h"
#include "Errors.h"
#include "CoreTestSupport.h"

namespace {

// One pair serves either direction. The folds are listed for encoding alone, as their bytes decode
// to the other character: 〜 and ～ both give 81 60, which reads back as ～.
struct MappingCase {
    std::string name;
    std::string utf8;
    std::string cp932;
};

class Cp932Mapping : public ::testing::TestWithParam<MappingCase> {};

// A refusal is an empty optional, which equals no string, so it fails here too.
TEST_P(Cp932Mapping, EncodesAsWindows) { EXPECT_EQ(TryEncodeCp932(GetParam().utf8), GetParam().cp932); }

// The user-defined area runs over ten lead bytes with 188 trail bytes each, 1880 codes in all:
// U+E000 is F0 40 and U+E757, 1879 further on, is F9 FC.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Mapping,
    ::testing::Values(MappingCase{"Ascii", "a\\~", "a\\~"}, MappingCase{"FullwidthTilde", "～", "\x81\x60"},
                      MappingCase{"DownArrow", "↓", "\x81\xAB"}, MappingCase{"FullwidthDigit", "４", "\x82\x53"},
                      MappingCase{"HalfwidthKatakana", "ｱﾟ", "\xB1\xDF"},
                      MappingCase{"NecCircledDigit", "①", "\x87\x40"}, MappingCase{"IbmRomanNumeral", "ⅰ", "\xFA\x40"},
                      MappingCase{"IbmKanji", "纊", "\xFA\x5C"}, MappingCase{"JisWaveDashFolds", "〜", "\x81\x60"},
                      MappingCase{"JisDoubleBarFolds", "‖", "\x81\x61"}, MappingCase{"JisMinusFolds", "−", "\x81\x7C"},
                      MappingCase{"JisDashFolds", "—", "\x81\x5C"}, MappingCase{"CentFolds", "¢", "\x81\x91"},
                      MappingCase{"PoundFolds", "£", "\x81\x92"}, MappingCase{"NotSignFolds", "¬", "\x81\xCA"},
                      // Written as 0x5C and 0x7E they would read back as "\\" and "~".
                      MappingCase{"YenFoldsToFullwidthYen", "¥", "\x81\x8F"},
                      MappingCase{"OverlineFoldsToFullwidthMacron", "‾", "\x81\x50"},
                      MappingCase{"FoldBetweenOtherCharacters", "ア〜イ", "\x83\x41\x81\x60\x83\x43"},
                      MappingCase{"ByteEighty", "\u0080", "\x80"}, MappingCase{"ByteA0", "\uF8F0", "\xA0"},
                      MappingCase{"BytesFdToFf", "\uF8F1\uF8F2\uF8F3", "\xFD\xFE\xFF"},
                      MappingCase{"UserDefinedArea", "\uE000\uE757", "\xF0\x40\xF9\xFC"},
                      MappingCase{"NecSelectedIbmGetsTheIbmCode", "ⅰ", "\xFA\x40"},
                      MappingCase{"NecRomanNumeralKeepsTheNecCode", "Ⅰ", "\x87\x54"}),
    CaseName());

class Cp932Decoding : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Cp932Decoding, DecodesToTheWindowsCharacter) {
    // Starts as true so that the test fails unless the decoder itself sets it to false.
    bool hadInvalid = true;

    EXPECT_EQ(DecodeCp932(GetParam().cp932, &hadInvalid), GetParam().utf8);
    EXPECT_FALSE(hadInvalid);
}

// The bytes of ByteEighty are split into two literals because b is a hex digit: written together,
// \x80b would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Decoding,
    ::testing::Values(MappingCase{"Ascii", "a\\~", "a\\~"}, MappingCase{"FullwidthTilde", "～", "\x81\x60"},
                      MappingCase{"HorizontalBar", "―", "\x81\x5C"}, MappingCase{"Minus", "－", "\x81\x7C"},
                      MappingCase{"HalfwidthKatakana", "ｱﾟ", "\xB1\xDF"}, MappingCase{"IbmKanji", "纊", "\xFA\x5C"},
                      MappingCase{"NecSelectedIbmKanji", "纊", "\xED\x40"},
                      MappingCase{"BackslashAndTildeStayAscii", "\\~", "\x5C\x7E"},
                      MappingCase{"ByteEighty", "a\u0080b",
                                  "a\x80"
                                  "b"},
                      MappingCase{"ByteA0", "\uF8F0", "\xA0"},
                      MappingCase{"BytesFdToFf", "\uF8F1\uF8F2\uF8F3", "\xFD\xFE\xFF"},
                      MappingCase{"UserDefinedArea", "\uE000\uE757", "\xF0\x40\xF9\xFC"}),
    CaseName());

struct RefusalCase {
    std::string name;
    std::string utf8;
    // Counted in bytes of the UTF-8 text, not in characters: in "ア안" the refused character is at
    // 3, because ア takes three bytes.
    std::size_t offset;
    std::string character;
};

class Cp932Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Cp932Refusal, NamesTheFirstCharacterItCannotHold) {
    // The encoder must fill this in on refusal, with the offset and the complete character even
    // when that is four bytes long.
    UnencodableChar bad{};

    EXPECT_EQ(TryEncodeCp932(GetParam().utf8, &bad), std::nullopt);
    EXPECT_EQ(bad.offset, GetParam().offset);
    EXPECT_EQ(bad.character, GetParam().character);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Refusal,
                         ::testing::Values(RefusalCase{"Emoji", "ab🐈c", 2, "🐈"}, RefusalCase{"Hangul", "ア안", 3, "안"},
                                           // glibc writes nothing at all for the tag characters.
                                           RefusalCase{"TagCharacter", "a\U000E0041", 1, "\U000E0041"},
                                           RefusalCase{"BrokenBar", "¦", 0, "¦"},
                                           RefusalCase{"AfterAFold", "〜é", 3, "é"},
                                           RefusalCase{"UserDefinedAreaEnd", "\uE758", 0, "\uE758"},
                                           RefusalCase{"ReplacementCharacter", "x\uFFFD", 1, "\uFFFD"}),
                         CaseName());

// The folds, as the user sees them: what is written in the character's place.
const std::map<char32_t, char32_t> kFolds = {
    {U'〜', U'～'}, {U'‖', U'∥'},  {U'−', U'－'}, {U'—', U'―'},  {U'¢', U'￠'},
    {U'£', U'￡'},  {U'¬', U'￢'}, {U'¥', U'￥'}, {U'‾', U'￣'},
};

std::string Utf8Of(char32_t c) {
    std::string text;
    AppendUtf8(text, c);
    return text;
}

// Every character that is written reads back as itself or as its fold; nothing beyond the
// BMP is written.
TEST(Cp932CodeSpace, EveryWrittenCharacterReadsBackAsItselfOrItsFold) {
    // Counts the characters that can be written, which must come to 9411. Together with the checks
    // in the loop this catches a character that is wrongly refused, which the loop alone would
    // pass over.
    int written = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = Utf8Of(c);
        const std::optional<std::string> bytes = TryEncodeCp932(text);
        if (!bytes) {
            // A refusal is accepted for any character without a fold. One listed in kFolds has to
            // be written.
            ASSERT_EQ(kFolds.count(c), 0u) << std::hex << static_cast<unsigned>(c);
            continue;
        }
        ++written;
        ASSERT_LE(c, 0xFFFFu);
        // An encoder that drops a character without an error would otherwise look like a success.
        ASSERT_FALSE(bytes->empty()) << std::hex << static_cast<unsigned>(c);
        bool hadInvalid = true;
        const std::string back = DecodeCp932(*bytes, &hadInvalid);
        ASSERT_FALSE(hadInvalid) << std::hex << static_cast<unsigned>(c);
        const auto fold = kFolds.find(c);
        // Without a fold the text itself must come back; with one, its substitute: ¥ is written as
        // 81 8F and returns as ￥.
        ASSERT_EQ(back, fold == kFolds.end() ? text : Utf8Of(fold->second)) << std::hex << static_cast<unsigned>(c);
    }
    // The characters of Windows' table (7724 double-byte codes less the 398 second codes of
    // twins, 1880 user-defined, 128 ASCII, 63 half-width katakana, the five single bytes) and
    // the nine folds.
    EXPECT_EQ(written, 7724 - 398 + 1880 + 128 + 63 + 5 + 9);
}

// Codes of one trail byte range in order: 40-7E, 80-FC.
int NextCode(int code) {
    // Steps over the gap at 7F and over the end of a row: ED7E goes to ED80, and EDFC to EE40. The
    // code passed in must already have a valid trail byte, which makes 188 steps per lead byte.
    const int trail = code & 0xFF;
    if (trail == 0x7E) return code + 2;
    if (trail == 0xFC) return code + 0x100 - 0xFC + 0x40;
    return code + 1;
}

// The double-byte codes of characters that have two or three codes, and the code Windows
// writes for each: NEC's row 13 twins of JIS symbols, the NEC-selected IBM extensions, and the
// IBM twins of NEC characters.
std::map<int, int> Duplicates() {
    // Maps the code that is read to the code that is written. The 15 entries here, the 20 and 3
    // from the short loops and the 360 from the last one make 398, the number taken off in the
    // count of written characters.
    std::map<int, int> twins = {
        {0x8790, 0x81E0}, {0x8791, 0x81DF}, {0x8792, 0x81E7}, {0x8795, 0x81E3}, {0x8796, 0x81DB},
        {0x8797, 0x81DA}, {0x879A, 0x81E6}, {0x879B, 0x81BF}, {0x879C, 0x81BE}, {0xEEF9, 0x81CA},
        {0xFA54, 0x81CA}, {0xFA58, 0x878A}, {0xFA59, 0x8782}, {0xFA5A, 0x8784}, {0xFA5B, 0x81E6},
    };
    // The lower-case numerals go from the NEC codes to the IBM ones, the upper-case ones from the
    // IBM codes to NEC's row 13, so neither block is preferred throughout.
    for (int i = 0; i < 10; ++i) {
        twins[0xEEEF + i] = 0xFA40 + i;  // ⅰ..ⅹ
        twins[0xFA4A + i] = 0x8754 + i;  // Ⅰ..Ⅹ
    }
    for (int i = 0; i < 3; ++i) twins[0xEEFA + i] = 0xFA55 + i;  // ￤ ＇ ＂
    // Both codes advance together but cross their gaps and row ends at different moments, so a
    // fixed offset would not do. The pairs run from ED40 and FA5C to EEEC and FC4B.
    for (int nec = 0xED40, ibm = 0xFA5C; nec <= 0xEEEC; nec = NextCode(nec), ibm = NextCode(ibm)) twins[nec] = ibm;
    return twins;
}

TEST(Cp932CodeSpace, EveryDoubleByteCharacterIsWrittenBackAsItselfOrItsTwin) {
    const std::map<int, int> twins = Duplicates();
    int characters = 0;
    // Tries all 256 second bytes for each lead byte and lets the decoder sort out the invalid
    // pairs. The total at the end, 9604, notices a valid pair that was refused.
    for (int code = 0x8100; code <= 0xFCFF; ++code) {
        const int lead = code >> 8;
        // A0 to DF are no lead bytes; A1 to DF are the half-width katakana, which take one byte
        // each.
        if (lead > 0x9F && lead < 0xE0) continue;
        const std::string bytes{static_cast<char>(lead), static_cast<char>(code & 0xFF)};
        bool hadInvalid = false;
        const std::string text = DecodeCp932(bytes, &hadInvalid);
        if (hadInvalid) continue;
        ++characters;
        // Rules out that the two bytes were read as two separate characters.
        ASSERT_EQ(Utf8CharAt(text, 0).length, text.size()) << std::hex << code;  // one character
        const auto twin = twins.find(code);
        const int expected = twin == twins.end() ? code : twin->second;

        ASSERT_EQ(TryEncodeCp932(text),
                  (std::string{static_cast<char>(expected >> 8), static_cast<char>(expected & 0xFF)}))
            << std::hex << code;
    }
    EXPECT_EQ(characters, 7724 + 1880);
}

TEST(Cp932CodeSpace, SingleBytesReadAndWriteBack) {
    for (int b = 0; b < 0x100; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        bool hadInvalid = false;
        const std::string text = DecodeCp932(bytes, &hadInvalid);
        // These 60 bytes mean nothing on their own and must be reported as invalid. The other 196
        // are the 128 ASCII, 63 katakana and five remaining single bytes, and each must be written
        // back unchanged.
        const bool leadByte = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);

        ASSERT_EQ(hadInvalid, leadByte) << std::hex << b;
        if (!leadByte) {
            ASSERT_EQ(TryEncodeCp932(text), bytes) << std::hex << b;
        }
    }
}

// The bytes read as a whole through the system's table, each byte it refuses read alone: how
// the text reads with no run of ASCII taken around the table.
std::string ReadWhole(std::string_view rest) {
    std::string out;
    while (!rest.empty()) {
        std::size_t consumed = 0;
        // Relies on SystemDecode having appended what it could read and having set consumed to the
        // place where it stopped. The byte there is decoded alone and skipped, so every pass
        // shortens the rest by at least one byte and the loop ends.
        if (cp932::SystemDecode(rest, out, &consumed)) break;
        out += DecodeCp932(rest.substr(consumed, 1));
        rest.remove_prefix(consumed + 1);
    }
    return out;
}

// ASCII goes around the system's table, and that must not change how a pair reads: a trail
// byte may be ASCII, and a pair the table refuses is read again from its second byte, which
// may be a lead byte whose trail is the ASCII byte after it.
TEST(Cp932CodeSpace, PairsBetweenAsciiReadAsTheWholeTextWould) {
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int second = 0; second < 0x100; ++second) {
            // The endings put different neighbours after the pair: nothing, a possible trail byte,
            // another pair, a katakana byte, and short and long ASCII runs before a valid pair.
            // With 85 81 and "@", the pair is refused and 81 then has to combine with the 40 after
            // it.
            for (std::string_view after : {"", "@", "@cd", "\x81@", "\xB1", "<br>\x82\xA0",
                                           "0123456789012345678901234567890123456789\x82\xA0"}) {
                const std::string bytes =
                    "ab" + std::string{static_cast<char>(lead), static_cast<char>(second)} + std::string(after);
                ASSERT_EQ(DecodeCp932(bytes), ReadWhole(bytes)) << std::hex << lead << " " << second << " " << after;
            }
        }
    }
}

TEST(Cp932, MalformedUtf8IsUnencodable) {
    UnencodableChar bad{};

    // C3 opens a two-byte sequence that the text ends before completing, so the offset points at
    // C3 and not at the end.
    EXPECT_EQ(TryEncodeCp932("a\xC3", &bad), std::nullopt);
    EXPECT_EQ(bad.offset, 1u);
}

TEST(Cp932, EncodeErrorNamesFieldActionAndCharacter) {
    try {
        // The place given by the caller must come back in the exception unchanged, so a message
        // can name action and field.
        EncodeCp932("x안", FieldPlace::Action(7, ActionField::Message));
        FAIL() << "no EncodeError";
    } catch (const EncodeError& e) {
        EXPECT_EQ(e.Place(), FieldPlace::Action(7, ActionField::Message));
        EXPECT_EQ(e.Character(), "안");
        EXPECT_FALSE(e.IsLineBreak());
    }
}

TEST(Cp932, EachInvalidByteBecomesOneReplacementCharacter) {
    bool hadInvalid = false;

    // 85 40 is no valid pair, so 85 is replaced and 40 is read again as @. 81 cannot pair with the
    // space, which survives, and 82 has nothing after it. Three bad bytes give three replacement
    // characters.
    EXPECT_EQ(DecodeCp932("a\x85\x40\x81 "
                          "b\x82",
                          &hadInvalid),
              "a\uFFFD@\uFFFD b\uFFFD");
    EXPECT_TRUE(hadInvalid);
}

struct DetectCase {
    std::string name;
    std::string bytes;
    // True needs well-formed UTF-8 with at least one multi-byte character. Plain ASCII and empty
    // input are false, and true does not rule out CP932, as the half-width katakana case shows.
    bool utf8;
};

class Utf8Detection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Utf8Detection, TellsWhetherBytesMayBeUtf8) { EXPECT_EQ(IsMultiByteUtf8(GetParam().bytes), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Detection,
                         ::testing::Values(DetectCase{"MultiByteUtf8", "名前", true},
                                           DetectCase{"TwoByteUtf8", "caf\xC3\xA9", true},
                                           // Valid UTF-8 made of CP932 characters: half-width katakana, and "陦ｱ".
                                           DetectCase{"Cp932HalfWidthKatakanaPair", "ZAV_Pet_Name=\"\xC5\xB2\"", true},
                                           DetectCase{"Cp932ThatIsThreeByteUtf8", "\xE8\xA1\xB1", true},
                                           DetectCase{"AsciiOnly", "a=1", false}, DetectCase{"Empty", "", false},
                                           DetectCase{"Cp932Japanese", "\x83\x79\x83\x62\x83\x67", false},
                                           DetectCase{"TruncatedAtTheEnd", "名\xE5\x89", false}),
                         CaseName());

TEST(Cp932, SanitizeReplacesOnlyMalformedSequences) {
    // E5 89 lacks its third byte, and each of the two bytes is replaced on its own while the a
    // after them is kept. The a stands in its own literal because \x89a would be one escape.
    EXPECT_EQ(SanitizeUtf8("名\xE5\x89"
                           "a"),
              "名\uFFFD\uFFFD"
              "a");
    EXPECT_EQ(SanitizeUtf8("名前"), "名前");
}

}  // namespace
