#include "ImageFile.h"

#include <cstdint>

namespace {

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// An SVG file: optional byte-order mark and blanks, then an XML declaration, a comment, a
// doctype or the svg element itself, with an svg element early on.
bool IsSvg(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' ||
                              bytes.front() == '\n')) {
        bytes.remove_prefix(1);
    }
    if (!bytes.starts_with("<")) return false;
    return bytes.substr(0, 4096).find("<svg") != std::string_view::npos;
}

}  // namespace

bool IsBrowserImage(std::string_view bytes, bool whole) {
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        // The trailer byte ends every GIF; the screen descriptor alone is 13 bytes.
        return bytes.size() > 13 && (!whole || bytes.back() == '\x3B');
    }
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) {
        // IEND, its empty data and its CRC end every PNG.
        return bytes.size() > 8 + 25 && (!whole || (bytes.size() >= 12 && bytes.substr(bytes.size() - 8, 4) == "IEND"));
    }
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        if (!whole) return true;
        // The end-of-image marker; some cameras pad a few bytes after it.
        const std::size_t end = bytes.rfind("\xFF\xD9");
        return end != std::string_view::npos && end > 2 && bytes.size() - end <= 64;
    }
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return !whole || LittleEndian32(bytes, 4) + 8 <= bytes.size();
    }
    if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp" &&
        (bytes.substr(8, 4) == "avif" || bytes.substr(8, 4) == "avis")) {
        return true;
    }
    if (bytes.size() > 26 && bytes.starts_with("BM")) return true;
    if (bytes.size() > 22 && (bytes.starts_with(std::string_view("\0\0\1\0", 4)) ||
                              bytes.starts_with(std::string_view("\0\0\2\0", 4)))) {
        return true;
    }
    return IsSvg(bytes);
}
