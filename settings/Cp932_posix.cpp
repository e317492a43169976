// The system's CP932 table on POSIX systems: glibc's iconv.
#include "Cp932_p.h"

#include <cerrno>
#include <iconv.h>

namespace {

// iconv descriptor for one direction, opened once per process: opening it costs more than
// converting a whole settings file.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false on the first sequence it cannot convert,
    // with *consumed telling how many input bytes went through.
    bool Convert(std::string_view in, std::string& out, std::size_t* consumed) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        bool ok = true;
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        *consumed = in.size() - srcLeft;
        return ok;
    }

private:
    iconv_t m_cd;
};

Converter& ToCp932() {
    static Converter c("CP932", "UTF-8");
    return c;
}

Converter& FromCp932() {
    static Converter c("UTF-8", "CP932");
    return c;
}

}  // namespace

bool cp932::SystemEncode(std::string_view utf8, std::size_t base, std::string& out, UnencodableChar* bad) {
    if (utf8.empty()) return true;
    std::size_t consumed = 0;
    if (ToCp932().Ok() && ToCp932().Convert(utf8, out, &consumed)) return true;
    if (bad) {
        const std::size_t len = consumed < utf8.size() ? Utf8CharAt(utf8, consumed).length : 0;
        *bad = {base + consumed, std::string(utf8.substr(consumed, len))};
    }
    return false;
}

bool cp932::SystemDecode(std::string_view bytes, std::string& out, std::size_t* consumed) {
    return FromCp932().Convert(bytes, out, consumed);
}
