/*
 * Finds the script elements of a page by walking its bytes tag by tag, and reports what is wrong
 * with the way it loads two particular scripts. CheckPage has PageEncodingOf settle the encoding
 * first, because TagText needs it to make the text that is searched for tags. It then goes from
 * one "<" to the next, lets ReadTag take each tag apart, and lists the loaded scripts in page
 * order with their file name and charset. The findings are drawn from that list once the walk has
 * ended. No state is kept between calls.
 */
#include "PageCheck.h"

#include <algorithm>
#include <array>
#include <optional>

#include "Cp932.h"

namespace {

// Both names must stay in lower case, since they are compared with the lower-case result of
// ScriptFileName.
constexpr std::string_view kConstScript = "zav_const.js";
constexpr std::string_view kActionScript = "zav_action.js";

// Changes ASCII letters only, byte for byte, so an offset found in the result is also valid in the
// original text. MetaCharset, PageEncodingOf and CheckPage rely on this.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The labels that name Shift_JIS in the Encoding Standard; "cp932" is none of them.
bool IsShiftJisLabel(std::string_view label) {
    constexpr std::array<std::string_view, 8> kLabels = {"csshiftjis", "ms932",  "ms_kanji",    "shift-jis",
                                                         "shift_jis",  "sjis",   "windows-31j", "x-sjis"};
    const std::string lower = Lower(Trimmed(label));
    return std::find(kLabels.begin(), kLabels.end(), lower) != kLabels.end();
}

struct Tag {
    std::string name;                                          // lower case
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case
    std::size_t end = 0;                                       // just past its ">"

    // Returns the first of several attributes with the same name, which is also the one a browser
    // keeps. A present but empty attribute gives an empty string, not nullopt.
    std::optional<std::string> Attribute(std::string_view attribute) const {
        for (const auto& [key, value] : attributes) {
            if (key == attribute) return value;
        }
        return std::nullopt;
    }
};

// The start tag at text[at] ("<" first), as the browser's tokenizer reads its attributes; a tag
// with no name (end 0) when no tag starts there; nullopt when the text ends inside the tag,
// which then holds the rest of the page.
std::optional<Tag> ReadTag(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    Tag tag;
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '>' && text[i] != '/') tag.name += text[i++];
    tag.name = Lower(tag.name);
    // An end tag such as "</p>" comes out here too, because its "/" stops the name at once.
    if (tag.name.empty()) return tag;
    // Each pass reads one attribute or returns. It takes at least one character for the name, so
    // the loop always moves on.
    while (i < text.size()) {
        while (i < text.size() && (IsBlank(text[i]) || text[i] == '/')) ++i;
        if (i >= text.size()) break;
        if (text[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        std::string name;
        // A "=" where a name should begin belongs to the name, as in the HTML standard; later it
        // ends the name.
        while (i < text.size() && !IsBlank(text[i]) && text[i] != '>' && text[i] != '/' &&
               (text[i] != '=' || name.empty())) {
            name += text[i++];
        }
        while (i < text.size() && IsBlank(text[i])) ++i;
        std::string value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && IsBlank(text[i])) ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                const std::size_t close = text.find(quote, i);
                // A quote that is never closed swallows the rest of the text, any ">" included.
                if (close == std::string_view::npos) return std::nullopt;
                value = text.substr(i, close - i);
                i = close + 1;
            } else {
                while (i < text.size() && !IsBlank(text[i]) && text[i] != '>') value += text[i++];
            }
        }
        tag.attributes.emplace_back(Lower(name), value);
    }
    return std::nullopt;
}

// The charset a meta element gives: its charset attribute, or the charset= of the content of
// one with http-equiv="content-type".
std::optional<std::string> MetaCharset(const Tag& tag) {
    // The charset attribute takes precedence; http-equiv and content are looked at only without
    // it.
    if (std::optional<std::string> charset = tag.Attribute("charset")) return std::string(Trimmed(*charset));
    const std::optional<std::string> equiv = tag.Attribute("http-equiv");
    const std::optional<std::string> content = tag.Attribute("content");
    if (!equiv || !content || Lower(Trimmed(*equiv)) != "content-type") return std::nullopt;
    const std::string lower = Lower(*content);
    const std::size_t at = lower.find("charset");
    if (at == std::string::npos) return std::nullopt;
    // For "text/html; charset=Shift_JIS" the word is found at 11, so rest starts at 18 with
    // "=Shift_JIS" and the result is "Shift_JIS".
    std::string_view rest = std::string_view(*content).substr(at + 7);
    rest = Trimmed(rest);
    if (!rest.starts_with("=")) return std::nullopt;
    rest = Trimmed(rest.substr(1));
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) rest.remove_prefix(1);
    const std::size_t end = rest.find_first_of(";\"' \t");
    // Without a delimiter end is npos, and substr then takes all that is left.
    return std::string(rest.substr(0, end));
}

// The page as UTF-8 for finding its tags: UTF-16 decoded; any other encoding keeps the ASCII
// bytes that tags are made of.
std::string TagText(std::string_view bytes, PageEncoding encoding) {
    // Shift_JIS may pass unchanged: the second byte of its characters is 0x40 or higher, so it is
    // never mistaken for "<", ">", "=", "/" or a quote.
    if (encoding != PageEncoding::Utf16LE && encoding != PageEncoding::Utf16BE) return std::string(bytes);
    std::string text;
    const bool little = encoding == PageEncoding::Utf16LE;
    // Starts behind the two-byte mark, which is there because PageEncodingOf reports UTF-16 only
    // for pages that have one. An odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        const char32_t unit = little ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
        // Each half of a surrogate pair becomes its own U+FFFD. That loses the character but no
        // tag, as tags are found by ASCII characters.
        AppendUtf8(text, unit >= 0xD800 && unit < 0xE000 ? char32_t(0xFFFD) : unit);
    }
    return text;
}

// The file name at the end of a script's src, without query or fragment.
std::string ScriptFileName(std::string_view src) {
    src = Trimmed(src);
    // The query has to go before the last slash is sought: "js/zav_const.js?v=a/b" would otherwise
    // give "b" instead of "zav_const.js".
    src = src.substr(0, src.find_first_of("?#"));
    const std::size_t slash = src.find_last_of("/\\");
    if (slash != std::string_view::npos) src.remove_prefix(slash + 1);
    return Lower(src);
}

Finding PageFinding(Finding::Kind kind, std::string_view script) {
    return Finding{.kind = kind, .value = std::string(script)};
}

}  // namespace

PageEncoding PageEncodingOf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return PageEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE")) return PageEncoding::Utf16LE;
    if (bytes.starts_with("\xFE\xFF")) return PageEncoding::Utf16BE;
    // ReadTag gets this shortened text as well, so a meta element cut off by the limit does not
    // count.
    const std::string_view head = bytes.substr(0, 1024);
    const std::string lower = Lower(head);
    for (std::size_t at = lower.find("<meta"); at != std::string::npos; at = lower.find("<meta", at + 1)) {
        const std::optional<Tag> tag = ReadTag(head, at);
        if (!tag) break;
        // The search also hits longer names such as "<metadata".
        if (tag->name != "meta") continue;
        const std::optional<std::string> charset = MetaCharset(*tag);
        // Metas without a charset, a viewport for example, are passed over; the first one that
        // gives a charset decides.
        if (!charset) continue;
        if (IsShiftJisLabel(*charset)) return PageEncoding::ShiftJis;
        const std::string label = Lower(*charset);
        // A meta that names UTF-16 means UTF-8: the page could not have been read so far otherwise.
        if (label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8" || label.starts_with("utf-16")) {
            return PageEncoding::Utf8;
        }
        return PageEncoding::Other;
    }
    return PageEncoding::Utf8;
}

std::vector<Finding> CheckPage(std::string_view pageBytes) {
    const PageEncoding encoding = PageEncodingOf(pageBytes);
    const std::string text = TagText(pageBytes, encoding);
    const std::string lower = Lower(text);
    struct Loaded {
        std::string script;
        bool shiftJis;
    };
    // In page order, which the comparison of positions further down depends on.
    std::vector<Loaded> loaded;
    std::size_t at = 0;
    while ((at = lower.find('<', at)) != std::string::npos) {
        // A script element inside a comment is not loaded, so the whole comment is skipped. One
        // that is never closed hides the rest of the page.
        if (lower.compare(at, 4, "<!--") == 0) {
            const std::size_t close = lower.find("-->", at + 4);
            if (close == std::string::npos) break;
            at = close + 3;
            continue;
        }
        const std::optional<Tag> tag = ReadTag(text, at);
        // The rest of the page is inside one tag: nothing after it loads a script.
        if (!tag) break;
        if (tag->name.empty()) {
            // The empty tag has end 0, so the position must be moved on here; taking tag->end
            // would start the walk over without end.
            ++at;
            continue;
        }
        at = tag->end;
        if (tag->name != "script") continue;
        const std::optional<std::string> src = tag->Attribute("src");
        const std::optional<std::string> charset = tag->Attribute("charset");
        // An inline script has no src and is not listed, but its text is still skipped below.
        if (src) loaded.push_back({ScriptFileName(*src), charset && IsShiftJisLabel(*charset)});
        // A script's text is no markup.
        const std::size_t close = lower.find("</script", at);
        if (close == std::string::npos) break;
        // Stops on the "<" of the end tag, which the next pass reads as a tag without a name and
        // steps over.
        at = close;
    }

    std::vector<Finding> findings;
    // Gives the first element that loads the script; later repeats play no part. The results are
    // iterators into loaded, so the list must not change from here on.
    const auto first = [&loaded](std::string_view script) {
        return std::find_if(loaded.begin(), loaded.end(), [script](const Loaded& l) { return l.script == script; });
    };
    const auto constTag = first(kConstScript);
    const auto actionTag = first(kActionScript);
    if (constTag == loaded.end()) findings.push_back(PageFinding(Finding::Kind::PageNoScript, kConstScript));
    if (actionTag == loaded.end()) findings.push_back(PageFinding(Finding::Kind::PageNoScript, kActionScript));
    // Both iterators point into the same vector, so the smaller one is the script that comes first
    // in the page.
    if (constTag != loaded.end() && actionTag != loaded.end() && actionTag < constTag) {
        findings.push_back(PageFinding(Finding::Kind::PageOrder, kActionScript));
    }
    // On a Shift_JIS page a script without a charset is decoded as the page is, so the attribute
    // is not needed there.
    if (encoding != PageEncoding::ShiftJis) {
        for (const auto tag : {constTag, actionTag}) {
            if (tag != loaded.end() && !tag->shiftJis) {
                findings.push_back(PageFinding(Finding::Kind::PageCharset, tag->script));
            }
        }
    }
    return findings;
}
