// What the site check finds: a kind and what it is about, never a sentence (ui/Messages words
// each kind). Findings only warn; nothing refuses an output because of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "SettingsRecord.h"

struct Finding {
    enum class Kind {
        Missing,       // a relative image path names no file
        Case,          // the file is there only under another case of its name
        Backslash,     // the page reads the text otherwise because of a backslash (or the yen sign)
        LocalPath,     // an absolute local path (C:\..., /home/..., file:) that no web server serves
        Insecure,      // an http:// image, which an https page blocks or warns about
        Placeholder,   // still the first-run template's example
        Css,           // a value the browser ignores as its CSS property's value
        NotImage,      // the file is there but is no image a browser shows
        PageNoScript,  // the page does not load one of the two scripts
        PageOrder,     // the page loads zav_action.js before zav_const.js
        PageCharset    // the page is no Shift_JIS page and loads a script without charset="Shift_JIS"
    };
    Kind kind;
    // The setting or the action's field; for a page finding, none (script names the script).
    FieldPlace place{};
    std::string value{};  // the text concerned: the field's value, or the script's file name
    // Case: the path with the names as the folder holds them. Backslash: the page's reading
    // (nullopt: the page cannot read the line at all); for an image also the proposed form.
    std::string found{};
    std::optional<std::string> reading{};
    std::string proposal{};

    bool operator==(const Finding&) const = default;
};

// The kind's word on the command line ("missing", "page-no-script").
std::string_view KindWord(Finding::Kind kind);

// The settings file's key of a place: "ZAV_Pet_Default_Image", "Act3_Image"; empty for none.
std::string PlaceKeyName(const FieldPlace& place);
