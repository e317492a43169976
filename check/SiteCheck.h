// What will break on the site, before the upload: the record's image paths against the site's
// folder, its texts as the page reads them, its CSS values as the browser takes them. The
// check window, the tooltips and `zav_setting --check` all show these findings and no others.
// Everything in the site's folder is untrusted: only listings are read, and image files only
// when regular, at most kImageReadLimit bytes each.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Finding.h"
#include "SettingsRecord.h"

// How the page reads texts (ReadTextsAsPage's contract): one reading per text, nullopt as a
// whole when they could not be read.
using TextReader =
    std::function<std::optional<std::vector<std::optional<std::string>>>(const std::vector<std::string>&)>;

// The findings of record, in the order of the settings' keys, then of actions 1 to the count,
// each place's in the order of Finding::Kind. folder: the folder that holds the page, which
// relative image paths are resolved against. readTexts: how the page reads the texts with a
// backslash or a yen sign; none runs ReadTextsAsPage in the script child. When they cannot be
// read, those texts get no finding.
std::vector<Finding> CheckRecord(const SettingsRecord& record, const std::string& folder,
                                 const TextReader& readTexts = {});

// The local file an image path names when it is a relative path with that file under exactly
// these names (the case included), resolved as CheckRecord resolves it; nullopt otherwise.
std::optional<std::string> LocalImageFile(std::string_view image, const std::string& folder);

// The findings of record that are about place, in their order.
std::vector<Finding> FindingsAt(const std::vector<Finding>& findings, const FieldPlace& place);
