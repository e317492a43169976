// The system's CP932 table on Windows: code page 932 without best fit.
#include "Cp932_p.h"

#include <windows.h>

bool cp932::SystemEncode(std::string_view utf8, std::size_t base, std::string& out, UnencodableChar* bad) {
    if (utf8.empty()) return true;
    // Best fit is off so that a character Windows would silently replace is refused instead.
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = Utf8CharAt(utf8, i).length;
        wchar_t wide[2];
        const int wlen =
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data() + i, static_cast<int>(len), wide, 2);
        char narrow[4];
        BOOL usedDefault = FALSE;
        const int nlen = wlen > 0 ? WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, wlen, narrow, sizeof narrow,
                                                        nullptr, &usedDefault)
                                  : 0;
        if (nlen <= 0 || usedDefault) {
            if (bad) *bad = {base + i, std::string(utf8.substr(i, len))};
            return false;
        }
        out.append(narrow, static_cast<std::size_t>(nlen));
        i += len;
    }
    return true;
}

bool cp932::SystemDecode(std::string_view bytes, std::string& out, std::size_t* consumed) {
    // Character by character, so that one bad byte costs one U+FFFD and no more.
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (IsOwnByte(b)) break;
        const std::size_t len = (IsDBCSLeadByteEx(932, b) && i + 1 < bytes.size()) ? 2 : 1;
        wchar_t wide[2];
        const int wlen =
            MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i, static_cast<int>(len), wide, 2);
        char utf8[8];
        const int ulen =
            wlen > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, wlen, utf8, sizeof utf8, nullptr, nullptr) : 0;
        if (ulen <= 0) break;
        out.append(utf8, static_cast<std::size_t>(ulen));
        i += len;
    }
    *consumed = i;
    return i == bytes.size();
}
