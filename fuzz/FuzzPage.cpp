// Any bytes as the site's page, and as the CSS values of the five message-frame boxes: the
// page check and the CSS rules must neither crash nor trip a sanitizer, a page gives at most
// two findings of each kind, each about one of the two scripts, and a value's answer does not
// depend on blanks around it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "CssValue.h"
#include "PageCheck.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_page: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::map<Finding::Kind, int> kinds;
    for (const Finding& finding : CheckPage(bytes)) {
        Require(finding.value == "zav_const.js" || finding.value == "zav_action.js", "a finding about no script");
        Require(finding.place == FieldPlace{}, "a page finding with a place");
        Require(++kinds[finding.kind] <= 2, "a kind found more than twice");
    }
    Require(kinds[Finding::Kind::PageOrder] <= 1, "two order findings");

    // Built by appending: GCC 12 warns falsely about a concatenation here (GCC bug 105329).
    std::string padded(1, ' ');
    padded.append(bytes);
    padded += '\t';
    for (const CssProperty property : {CssProperty::Border, CssProperty::BackgroundColor, CssProperty::FontSize,
                                       CssProperty::Width, CssProperty::Height}) {
        const bool taken = IsCssValue(property, bytes);
        Require(IsCssValue(property, padded) == taken, "blanks around a value matter");
    }
    return 0;
}
