/*
 * Feeds whole HTML pages, put together in memory, to CheckPage and compares what it finds with
 * what is expected. The parameterised cases cover script tags that are missing, reversed,
 * commented out or without a usable charset, in pages of several encodings. The tests after them
 * cover pages in Shift_JIS and UTF-16 bytes, a meta tag too far down, and markup that never ends.
 */
#include "PageCheck.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "Cp932.h"

namespace {

using Kind = Finding::Kind;

// The two Tag constants name their charset; the two Plain ones leave it to the page's encoding.
// kPlainAction also has a folder and a query, so its cases need the file name to be recognised
// inside a longer address.
constexpr std::string_view kConstTag = R"(<script type="text/javascript" src="zav_const.js" charset="Shift_JIS"></script>)";
constexpr std::string_view kActionTag = R"(<script type="text/javascript" src="zav_action.js" charset="Shift_JIS"></script>)";
constexpr std::string_view kPlainConst = R"(<script src="zav_const.js"></script>)";
constexpr std::string_view kPlainAction = R"(<script src="js/zav_action.js?2"></script>)";

// The body ends with a script of another name, so each page built here also has a tag that must
// give no finding.
std::string Page(std::string_view head, std::string_view body) {
    return "<!DOCTYPE html>\n<html><head>" + std::string(head) + "<title>ペット</title></head>\n<body>" +
           std::string(body) + "\n<script src=\"pet.js\"></script></body></html>\n";
}

struct PageCase {
    const char* name;
    std::string page;
    std::vector<std::pair<Kind, std::string>> findings;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class Pages : public ::testing::TestWithParam<PageCase> {};

TEST_P(Pages, GiveTheirFindings) {
    const PageCase& c = GetParam();

    std::vector<std::pair<Kind, std::string>> found;
    for (const Finding& finding : CheckPage(c.page)) {
        // These findings concern the page and no field of the window, so their place must be the
        // default one.
        EXPECT_EQ(finding.place, FieldPlace{});
        found.emplace_back(finding.kind, finding.value);
    }

    // The vectors compare in order, so a case also fixes which finding comes first.
    EXPECT_EQ(found, c.findings);
}

const std::string kUtf8Meta = R"(<meta charset="UTF-8">)";
const std::string kSjisMeta = R"(<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)";

// Plain tags pass in a Shift_JIS page, whose encoding they inherit, and need a charset in any
// other. Utf8ByItsMark has a Shift_JIS meta, but the byte order mark outranks it, so the plain tag
// is reported. In NameInsideAScript the closing tag is split in two, so the inner text does not
// end the script and its name counts as text. In AnUnclosedValueHoldsTheRest no second single
// quote follows, so both tags are part of the attribute's value.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pages,
    ::testing::Values(
        PageCase{"Utf8BothWithCharset", Page(kUtf8Meta, std::string(kConstTag) + std::string(kActionTag)), {}},
        PageCase{"Utf8WithoutCharset",
                 Page(kUtf8Meta, std::string(kPlainConst) + std::string(kPlainAction)),
                 {{Kind::PageCharset, "zav_const.js"}, {Kind::PageCharset, "zav_action.js"}}},
        PageCase{"NoMetaMeansUtf8", Page("", std::string(kConstTag) + std::string(kPlainAction)),
                 {{Kind::PageCharset, "zav_action.js"}}},
        PageCase{"Utf8ByItsMark", "\xEF\xBB\xBF" + Page(kSjisMeta, std::string(kPlainConst) + std::string(kActionTag)),
                 {{Kind::PageCharset, "zav_const.js"}}},
        PageCase{"OnlyOneScript", Page(kUtf8Meta, kConstTag), {{Kind::PageNoScript, "zav_action.js"}}},
        PageCase{"NeitherScript", Page(kUtf8Meta, ""),
                 {{Kind::PageNoScript, "zav_const.js"}, {Kind::PageNoScript, "zav_action.js"}}},
        PageCase{"Reversed", Page(kUtf8Meta, std::string(kActionTag) + std::string(kConstTag)),
                 {{Kind::PageOrder, "zav_action.js"}}},
        PageCase{"ShiftJisPage", Page(kSjisMeta, std::string(kPlainConst) + std::string(kPlainAction)), {}},
        PageCase{"ShiftJisByMetaCharset", Page(R"(<meta charset=sjis>)", std::string(kPlainConst) + std::string(kPlainAction)), {}},
        PageCase{"Cp932IsNoLabel", Page(kUtf8Meta, R"(<script src="zav_const.js" charset="cp932"></script>)" + std::string(kActionTag)),
                 {{Kind::PageCharset, "zav_const.js"}}},
        PageCase{"EucJpPage", Page(R"(<meta charset="EUC-JP">)", std::string(kConstTag) + std::string(kPlainAction)),
                 {{Kind::PageCharset, "zav_action.js"}}},
        PageCase{"CommentedOutTag", Page(kUtf8Meta, "<!-- " + std::string(kConstTag) + " -->" + std::string(kActionTag)),
                 {{Kind::PageNoScript, "zav_const.js"}}},
        PageCase{"NameInsideAScript",
                 Page(kUtf8Meta, R"(<script>document.write('<script src="zav_const.js"></scr' + 'ipt>');</script>)" +
                                     std::string(kActionTag)),
                 {{Kind::PageNoScript, "zav_const.js"}}},
        PageCase{"AnUnclosedValueHoldsTheRest",
                 "<meta charset=\"utf-8\"><div class='pet" + std::string(kConstTag) + std::string(kActionTag),
                 {{Kind::PageNoScript, "zav_const.js"}, {Kind::PageNoScript, "zav_action.js"}}},
        PageCase{"UpperCaseTagsAndSingleQuotes",
                 Page(kUtf8Meta, "<SCRIPT SRC='zav_const.js' CHARSET='shift_jis'></SCRIPT><SCRIPT SRC=zav_action.js "
                                 "CHARSET=Shift_JIS></SCRIPT>"),
                 {}}),
    CaseName());

// Encoded as CP932, the Japanese text is no longer valid UTF-8, so the scan has to get through
// double-byte text to reach the plain tags.
TEST(PageCheck, AShiftJisPageFileGivesNothing) {
    const std::string page = EncodeCp932(Page(kSjisMeta, "<p>こんにちは、ペットです。</p>" + std::string(kPlainConst) +
                                                           std::string(kPlainAction)));

    EXPECT_EQ(PageEncodingOf(page), PageEncoding::ShiftJis);
    EXPECT_EQ(CheckPage(page), std::vector<Finding>{});
}

TEST(PageCheck, AUtf16PageIsReadByItsMark) {
    // FF FE is the little-endian mark. If the text were not decoded, neither name would be found
    // and there would be two findings of another kind.
    const std::string page = "\xFF\xFE" + Utf16Bytes(Page("", std::string(kConstTag) + std::string(kPlainAction)), false);

    const std::vector<Finding> findings = CheckPage(page);

    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, Kind::PageCharset);
    EXPECT_EQ(findings[0].value, "zav_action.js");
}

// The prescan looks at the page's first 1,024 bytes only, as the browser does.
TEST(PageCheck, AMetaFarDownIsNotSeen) {
    // The 1,100 blanks alone push the meta past the limit, so the page falls back to UTF-8.
    const std::string page = Page(std::string(1100, ' ') + kSjisMeta, std::string(kConstTag) + std::string(kActionTag));

    EXPECT_EQ(PageEncodingOf(page), PageEncoding::Utf8);
}

// A page of unfinished tags is read once through, not once per "<".
TEST(PageCheck, ManyUnfinishedTagsAreReadOnce) {
    std::string page;
    // No ">" ever comes, so no tag is completed. The page has 200,000 pieces of 12 bytes, 2.4
    // million in all; starting over at each "<" would read some 240 billion bytes.
    for (int i = 0; i < 200000; ++i) page += "<a title='x ";

    // One finding for each of the two scripts, as neither is there.
    EXPECT_EQ(CheckPage(page).size(), 2u);
}

TEST(PageCheck, UnfinishedMarkupEndsTheScan) {
    // The inputs stop inside a quoted value, in a comment, right after "<", before any text, and
    // just after an opening quote.
    for (const std::string_view page : {"<script src=\"zav_const.js", "<!-- <script", "<", "", "<script src='"}) {
        EXPECT_NO_THROW(CheckPage(page));
    }
}

}  // namespace
