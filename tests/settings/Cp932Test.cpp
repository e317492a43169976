#include "Cp932.h"

#include <gtest/gtest.h>

#include "Errors.h"
#include "CoreTestSupport.h"

namespace {

struct MappingCase {
    std::string name;
    std::string utf8;
    std::string cp932;
};

class Cp932Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Cp932Mapping, EncodesAsWindows) {
    EXPECT_EQ(TryEncodeCp932(GetParam().utf8), GetParam().cp932);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Mapping, ::testing::Values(
    MappingCase{"Ascii", "a\\~", "a\\~"},
    MappingCase{"FullwidthTilde", "～", "\x81\x60"},
    MappingCase{"DownArrow", "↓", "\x81\xAB"},
    MappingCase{"FullwidthDigit", "４", "\x82\x53"},
    MappingCase{"HalfwidthKatakana", "ｱﾟ", "\xB1\xDF"},
    MappingCase{"NecCircledDigit", "①", "\x87\x40"},
    MappingCase{"IbmRomanNumeral", "ⅰ", "\xFA\x40"},
    MappingCase{"IbmKanji", "纊", "\xFA\x5C"},
    MappingCase{"JisWaveDashFolds", "〜", "\x81\x60"},
    MappingCase{"JisDoubleBarFolds", "‖", "\x81\x61"},
    MappingCase{"JisMinusFolds", "−", "\x81\x7C"},
    MappingCase{"JisDashFolds", "—", "\x81\x5C"}), CaseName());

class Cp932Decoding : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Cp932Decoding, DecodesToTheWindowsCharacter) {
    bool hadInvalid = true;

    EXPECT_EQ(DecodeCp932(GetParam().cp932, &hadInvalid), GetParam().utf8);
    EXPECT_FALSE(hadInvalid);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Decoding, ::testing::Values(
    MappingCase{"Ascii", "a\\~", "a\\~"},
    MappingCase{"FullwidthTilde", "～", "\x81\x60"},
    MappingCase{"HorizontalBar", "―", "\x81\x5C"},
    MappingCase{"Minus", "－", "\x81\x7C"},
    MappingCase{"HalfwidthKatakana", "ｱﾟ", "\xB1\xDF"},
    MappingCase{"IbmKanji", "纊", "\xFA\x5C"}), CaseName());

TEST(Cp932, UnencodableCharacterIsFoundNotReplaced) {
    UnencodableChar bad{};

    EXPECT_EQ(TryEncodeCp932("ab🐈c", &bad), std::nullopt);
    EXPECT_EQ(bad.offset, 2u);
    EXPECT_EQ(bad.character, "🐈");
}

TEST(Cp932, MalformedUtf8IsUnencodable) {
    UnencodableChar bad{};

    EXPECT_EQ(TryEncodeCp932("a\xC3", &bad), std::nullopt);
    EXPECT_EQ(bad.offset, 1u);
}

TEST(Cp932, EncodeErrorNamesFieldActionAndCharacter) {
    try {
        EncodeCp932("x안", "Message", 7);
        FAIL() << "no EncodeError";
    } catch (const EncodeError& e) {
        EXPECT_EQ(e.Field(), "Message");
        EXPECT_EQ(e.Action(), 7);
        EXPECT_EQ(e.Character(), "안");
        EXPECT_EQ(std::string(e.what()), "アクション 7 の Message に CP932 で保存できない文字「안」があります。");
    }
}

TEST(Cp932, EachInvalidByteBecomesOneReplacementCharacter) {
    bool hadInvalid = false;

    EXPECT_EQ(DecodeCp932("a\x80\xA0" "b\x82", &hadInvalid), "a\uFFFD\uFFFD" "b\uFFFD");
    EXPECT_TRUE(hadInvalid);
}

struct DetectCase {
    std::string name;
    std::string bytes;
    bool utf8;
};

class Utf8Detection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Utf8Detection, TellsUtf8FromCp932) { EXPECT_EQ(LooksLikeUtf8(GetParam().bytes), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Detection, ::testing::Values(
    DetectCase{"ByteOrderMark", "\xEF\xBB\xBF" "a", true},
    DetectCase{"MultiByteUtf8", "名前", true},
    DetectCase{"AsciiOnly", "a=1", false},
    DetectCase{"Empty", "", false},
    DetectCase{"Cp932Japanese", "\x83\x79\x83\x62\x83\x67", false},
    DetectCase{"Cp932HalfWidthKatakanaPair", "ZAV_Pet_Name=\"\xC5\xB2\"", false}), CaseName());

TEST(Cp932, SanitizeReplacesOnlyMalformedSequences) {
    EXPECT_EQ(SanitizeUtf8("名\xE5\x89" "a"), "名\uFFFD\uFFFD" "a");
    EXPECT_EQ(SanitizeUtf8("名前"), "名前");
}

}  // namespace
