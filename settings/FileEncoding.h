// The encodings a settings file may have.
#pragma once

enum class FileEncoding {
    Cp932,         // no byte-order mark: Windows' narrow code page, as Windows reads such a file
    Utf8,          // no byte-order mark, read as UTF-8 because the user said so at start
    Utf8WithMark,  // EF BB BF
    Utf16Le,       // FF FE
    Utf16Be        // FE FF
};
