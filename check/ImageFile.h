// Whether a file's bytes are an image that a browser shows, told by its signature and, for the
// formats whose end can be seen (GIF, PNG, JPEG, WebP), by its end, so that a truncated upload
// is told apart from a whole one.
#pragma once

#include <cstddef>
#include <string_view>

// How much of an image file the check reads: beyond it only the file's start is judged, so
// that 501 large pictures cost at most this much each.
inline constexpr std::size_t kImageReadLimit = std::size_t(4) << 20;

// bytes: the file's start, complete when whole is true.
bool IsBrowserImage(std::string_view bytes, bool whole);
