// The site's page as the browser reads it: which of the two scripts it loads, in what order,
// and whether it reads them as the Shift_JIS text they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Finding.h"

// How much of a page the check reads.
inline constexpr std::size_t kPageReadLimit = std::size_t(8) << 20;

// The page's encoding: its byte-order mark, else the charset of a meta element in its first
// 1,024 bytes (as the browser's prescan finds it), else UTF-8.
enum class PageEncoding { Utf8, Utf16LE, Utf16BE, ShiftJis, Other };
PageEncoding PageEncodingOf(std::string_view pageBytes);

// The findings of a page (Kind::PageNoScript, PageOrder, PageCharset), each with no place and
// the script's name as its value: a script that no script element loads by its file name;
// zav_action.js loaded first; on a page that is no Shift_JIS page, a script element whose
// charset attribute is no label of Shift_JIS (the browser then decodes the script as the page).
std::vector<Finding> CheckPage(std::string_view pageBytes);
