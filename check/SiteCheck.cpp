/*
 * Compares a settings record with the site's folder and returns a finding for each value likely to
 * fail on the web. CheckRecord first gathers the texts with a backslash or yen sign and has them
 * read in one call, then passes over the setting keys and the actions in use. A Checker collects
 * the findings and holds what is worth keeping during one check: folder listings, verdicts on
 * image files and the page's readings. Image paths go through DiskPath, which sorts out those that
 * cannot be looked up, and then through Find, which compares them with the listings.
 * LocalImageFile takes the same two steps, so both resolve a path alike.
 */
#include "SiteCheck.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "CssValue.h"
#include "FileError.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "PageRun.h"

namespace {

using Kind = Finding::Kind;

constexpr std::string_view kYen = "\xC2\xA5";  // U+00A5, which CP932 writes as the byte of "\"

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// start must be given in lower case, since only text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && Lower(text.substr(0, start.size())) == start;
}

bool HasBackslash(std::string_view text) {
    return text.find('\\') != std::string_view::npos || text.find(kYen) != std::string_view::npos;
}

// The text with "/" for each backslash and yen sign.
std::string SlashForm(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            out += '/';
        } else if (text.substr(i).starts_with(kYen)) {
            out += '/';
            // The yen sign is two bytes in UTF-8; this skips the second, and the loop's own step
            // the first.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A path of this machine or a drive's, which a web server never serves.
bool IsLocalPath(std::string_view image) {
    const std::string lower = Lower(image);
    // A letter and a colon alone are not enough: "C:/a.gif" is a drive path, "c:a.gif" is not.
    if (lower.size() >= 3 && lower[0] >= 'a' && lower[0] <= 'z' && lower[1] == ':' &&
        (lower[2] == '\\' || lower[2] == '/' || lower.substr(2).starts_with(kYen))) {
        return true;
    }
    if (lower.starts_with("\\\\") || lower.starts_with("file:") || lower.starts_with("~/")) return true;
    // Compared with the lowered path, so "/Users/" matches too. Other paths from the root, such as
    // "/img/a.gif", are not local ones; DiskPath leaves them out later.
    for (const std::string_view home : {"/home/", "/users/", "/root/", "/tmp/", "/mnt/", "/media/", "/var/",
                                        "/private/", "/volumes/"}) {
        if (lower.starts_with(home)) return true;
    }
    return false;
}

// A URL with a scheme ("http:", "data:") or a host ("//host/...").
bool IsUrl(std::string_view image) {
    if (image.starts_with("//")) return true;
    const std::size_t colon = image.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    // A slash before the colon rules out a scheme, so "img/a:b.png" remains a relative path. A
    // drive path like "C:/a.gif" does pass as a URL here, which makes no difference to DiskPath,
    // as it refuses both.
    return std::all_of(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '-' || c == '.';
    });
}

// The host of a URL with one ("http://host/..."), lower case.
std::string HostOf(std::string_view image) {
    const std::size_t slashes = image.find("//");
    // The slashes must open the text or follow a colon; the doubled slash in "img//a.png"
    // introduces no host.
    if (slashes == std::string_view::npos || (slashes != 0 && image[slashes - 1] != ':')) return {};
    std::string_view rest = image.substr(slashes + 2);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The path is already cut off, so an "@" in it cannot mislead this. User information goes
    // before the port is cut, because it may contain a colon itself.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    rest = rest.substr(0, rest.find(':'));
    return Lower(rest);
}

bool IsExampleHost(const std::string& host) {
    for (const std::string_view domain : {"example.com", "example.net", "example.org"}) {
        if (host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                               host[host.size() - domain.size() - 1] == '.')) {
            return true;
        }
    }
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A relative URL's path as the server looks it up: no query or fragment, %XX decoded.
std::string UrlPath(std::string_view image) {
    // Cut before decoding, so that an encoded "%3F" becomes a question mark in the file name and
    // does not start a query.
    image = image.substr(0, image.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < image.size(); ++i) {
        // "a%20b.png" becomes "a b.png", as 2 * 16 + 0 is 32, the blank. A "%" without two hex
        // digits after it stays as it is.
        if (image[i] == '%' && i + 2 < image.size() && HexValue(image[i + 1]) >= 0 && HexValue(image[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(image[i + 1]) * 16 + HexValue(image[i + 2]));
            i += 2;
        } else {
            path += image[i];
        }
    }
    return path;
}

// The names of the site's folders, each listed once per check.
class FolderNames {
public:
    struct Listing {
        bool readable = false;
        std::unordered_set<std::string> exact;
        std::unordered_map<std::string, std::string> byLowerCase;  // the first name of each lower case
    };

    const Listing& Of(const std::string& folder) {
        // A folder that could not be listed keeps its entry as well, with readable false, and is
        // not tried again. The returned reference stays valid while more folders are added,
        // because unordered_map does not move its elements.
        auto [at, added] = m_listings.try_emplace(folder);
        if (!added) return at->second;
        Listing& listing = at->second;
        std::optional<std::vector<std::string>> names = ListFolder(folder);
        if (!names) return listing;
        listing.readable = true;
        // Makes the choice among names that differ only in case independent of the order the
        // system lists them in: "PET.gif" comes before "Pet.gif".
        std::sort(names->begin(), names->end());
        listing.exact.reserve(names->size());
        listing.byLowerCase.reserve(names->size());
        for (std::string& name : *names) {
            // Copies the name, so it has to come before the line that moves it away.
            listing.byLowerCase.try_emplace(Lower(name), name);
            listing.exact.insert(std::move(name));
        }
        return listing;
    }

private:
    std::unordered_map<std::string, Listing> m_listings;
};

struct Lookup {
    enum class Presence { Exact, OtherCase, Missing, Unknown };
    // Unknown leads to no finding; a default Lookup therefore means that nothing can be said about
    // the path.
    Presence presence = Presence::Unknown;
    std::string path;   // the file under the folder's own names
    std::string found;  // the relative path under those names
};

// A relative path's file, name by name against the listings: "." stays, ".." goes up.
Lookup Find(FolderNames& names, const std::string& folder, std::string_view relative) {
    Lookup lookup;
    std::string current = folder;
    bool otherCase = false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string segment(relative.substr(start, end - start));
        start = end + 1;
        if (segment.empty() || segment == ".") continue;
        if (!lookup.found.empty()) lookup.found += '/';
        // Going up is not checked against a listing, and it may lead above the site's folder.
        if (segment == "..") {
            current = JoinPath(current, segment);
            lookup.found += segment;
            continue;
        }
        const FolderNames::Listing& listing = names.Of(current);
        // Without a listing, absent and present cannot be told apart, so the result is Unknown
        // rather than Missing.
        if (!listing.readable) return Lookup{};
        std::string name = segment;
        if (!listing.exact.contains(segment)) {
            const auto other = listing.byLowerCase.find(Lower(segment));
            if (other == listing.byLowerCase.end()) return Lookup{Lookup::Presence::Missing, {}, {}};
            // Goes on under the folder's own spelling, so that the segments after it can still be
            // found.
            name = other->second;
            otherCase = true;
        }
        current = JoinPath(current, name);
        lookup.found += name;
    }
    // Only empty and "." segments were given, so the path names the folder itself and no file.
    if (lookup.found.empty()) return Lookup{};
    lookup.presence = otherCase ? Lookup::Presence::OtherCase : Lookup::Presence::Exact;
    lookup.path = current;
    return lookup;
}

// Whether an image path is one the check looks for on disk, and its path there.
std::optional<std::string> DiskPath(std::string_view image) {
    // A path with a backslash is not looked up, since the page may read it as a different text;
    // Checker::Backslash deals with it.
    if (image.empty() || IsLocalPath(image) || IsUrl(image) || HasBackslash(image)) return std::nullopt;
    std::string path = UrlPath(image);
    // Relative to the site's root, which the check does not know.
    if (path.empty() || path.starts_with('/')) return std::nullopt;
    return path;
}

Finding At(Kind kind, const FieldPlace& place, std::string_view value) {
    return Finding{.kind = kind, .place = place, .value = std::string(value)};
}

struct Checker {
    // Held by reference: the caller's string must outlive the Checker.
    const std::string& folder;
    FolderNames names;
    std::map<std::string, bool> isImage;  // by the file's path
    // From a text to the page's reading of it. An inner nullopt means the page cannot read the
    // line; a text with no entry was not read or needed no reading.
    std::map<std::string, std::optional<std::string>> readings;
    std::vector<Finding> findings;

    bool IsImageFile(const std::string& path) {
        const auto known = isImage.find(path);
        if (known != isImage.end()) return known->second;
        // Stays true when the file yields no bytes, so that doubt does not lead to a finding.
        bool image = true;
        try {
            const std::optional<std::string> bytes = ReadWholeFile(path, kImageReadLimit);
            // More bytes than the limit mean the file goes on, so only its start is judged and its
            // end is not asked for.
            if (bytes) image = IsBrowserImage(std::string_view(*bytes).substr(0, kImageReadLimit), bytes->size() <= kImageReadLimit);
        } catch (const FileError& error) {
            // A folder or a device under the name is no image; a file this user may not read may
            // still be one for the server.
            image = error.GetKind() != FileError::Kind::NotRegularFile && error.GetKind() != FileError::Kind::LinkLoop;
        }
        isImage.emplace(path, image);
        return image;
    }

    void Backslash(const FieldPlace& place, const std::string& text, bool image) {
        const auto reading = readings.find(text);
        // A reading of nullopt is unequal to the text and so goes on to become a finding.
        if (reading == readings.end() || reading->second == text) return;
        Finding finding = At(Kind::Backslash, place, text);
        finding.reading = reading->second;
        // For a local path slashes would not help, as no web server serves it in that form either.
        if (image && !IsLocalPath(text)) finding.proposal = SlashForm(text);
        findings.push_back(std::move(finding));
    }

    void Image(const FieldPlace& place, const std::string& text, bool templateValue) {
        if (text.empty()) return;
        if (IsLocalPath(text)) findings.push_back(At(Kind::LocalPath, place, text));
        if (StartsWithNoCase(text, "http://")) findings.push_back(At(Kind::Insecure, place, text));
        if (templateValue || IsExampleHost(HostOf(text))) findings.push_back(At(Kind::Placeholder, place, text));
        Backslash(place, text, true);
        const std::optional<std::string> path = DiskPath(text);
        if (!path) return;
        const Lookup lookup = Find(names, folder, *path);
        if (lookup.presence == Lookup::Presence::Missing) findings.push_back(At(Kind::Missing, place, text));
        if (lookup.presence == Lookup::Presence::OtherCase) {
            Finding finding = At(Kind::Case, place, text);
            finding.found = lookup.found;
            findings.push_back(std::move(finding));
        }
        // The content is checked only under the exact name; a path in another case gets its Case
        // finding and no more.
        if (lookup.presence == Lookup::Presence::Exact && !IsImageFile(lookup.path)) {
            findings.push_back(At(Kind::NotImage, place, text));
        }
    }
};

std::optional<CssProperty> CssPropertyOf(const SettingKey& key) {
    const std::string_view name = key.name;
    if (name == "ZAV_Msg_Border") return CssProperty::Border;
    if (name == "ZAV_Msg_BackgroundColor") return CssProperty::BackgroundColor;
    if (name == "ZAV_Msg_FontSize") return CssProperty::FontSize;
    if (name == "ZAV_Msg_Width") return CssProperty::Width;
    if (name == "ZAV_Msg_Height") return CssProperty::Height;
    return std::nullopt;
}

bool IsImageKey(const SettingKey& key) { return key.name == "ZAV_Pet_Default_Image" || key.name == "ZAV_Pet_DD_Image"; }

// The texts the page reads between quotes that hold a backslash or a yen sign.
std::vector<std::string> BackslashTexts(const SettingsRecord& record) {
    std::vector<std::string> texts;
    for (const SettingKey& key : kSettingKeys) {
        if (key.type == FieldType::Text && key.form == StoredForm::Quoted && HasBackslash(record.*key.text)) {
            texts.push_back(record.*key.text);
        }
    }
    // The count may be larger than the table, so both limits are needed. Actions are numbered from
    // 1 and stored from 0; those beyond the count are ignored, as in CheckRecord.
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && n <= kActionSlots; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        for (const std::string* text : {&entry.Image, &entry.Message}) {
            if (HasBackslash(*text)) texts.push_back(*text);
        }
    }
    // Each distinct text is read once, however many fields share it.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

}  // namespace

std::vector<Finding> CheckRecord(const SettingsRecord& record, const std::string& folder,
                                 const TextReader& readTexts) {
    // Filled in the order the members are declared in; changing that order means changing this
    // line.
    Checker checker{folder, {}, {}, {}, {}};
    const std::vector<std::string> texts = BackslashTexts(record);
    // Without such a text the reader is not called at all.
    if (!texts.empty()) {
        const auto read = readTexts ? readTexts(texts) : ReadTextsAsPage(texts);
        // Readings are matched to texts by position, so a result of another length is dropped as a
        // whole.
        if (read && read->size() == texts.size()) {
            for (std::size_t i = 0; i < texts.size(); ++i) checker.readings.emplace(texts[i], (*read)[i]);
        }
    }

    for (const SettingKey& key : kSettingKeys) {
        if (key.type != FieldType::Text) continue;
        const std::string& text = record.*key.text;
        const FieldPlace place = FieldPlace::Setting(key);
        if (IsImageKey(key)) {
            checker.Image(place, text, text == key.templateValue);
            // Image has already covered the template value and the backslash, and going on would
            // report them twice.
            continue;
        }
        if (key.name == "ZAV_Cookie_Name" && text == key.templateValue) {
            checker.findings.push_back(At(Kind::Placeholder, place, text));
        }
        if (key.form == StoredForm::Quoted) checker.Backslash(place, text, false);
        if (const std::optional<CssProperty> property = CssPropertyOf(key); property && !IsCssValue(*property, text)) {
            checker.findings.push_back(At(Kind::Css, place, text));
        }
    }
    const std::string_view templateMessage = KeyOf(ActionField::Message).templateValue;
    const std::string_view templateImage = KeyOf(ActionField::Image).templateValue;
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && n <= kActionSlots; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        checker.Image(FieldPlace::Action(n, ActionField::Image), entry.Image, entry.Image == templateImage);
        const FieldPlace message = FieldPlace::Action(n, ActionField::Message);
        if (entry.Message == templateMessage) checker.findings.push_back(At(Kind::Placeholder, message, entry.Message));
        checker.Backslash(message, entry.Message, false);
    }
    // findings is a member, not a local variable, so without the move it would be copied.
    return std::move(checker.findings);
}

std::optional<std::string> LocalImageFile(std::string_view image, const std::string& folder) {
    const std::optional<std::string> path = DiskPath(image);
    if (!path) return std::nullopt;
    // Made anew for each call, so the folders are listed again and changes made since are seen.
    // The file's content is not examined here.
    FolderNames names;
    const Lookup lookup = Find(names, folder, *path);
    if (lookup.presence != Lookup::Presence::Exact) return std::nullopt;
    return lookup.path;
}

std::vector<Finding> FindingsAt(const std::vector<Finding>& findings, const FieldPlace& place) {
    std::vector<Finding> at;
    for (const Finding& finding : findings) {
        if (finding.place == place) at.push_back(finding);
    }
    return at;
}
