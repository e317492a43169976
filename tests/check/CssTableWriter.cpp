// Writes the CSS table for css_in_browser.sh: a line per case, the property, a tab, the value,
// a tab, and 1 when IsCssValue takes it, 0 when not.
#include <cstdio>
#include <string>

#include "CssCases.h"

int main() {
    for (const CssCase& c : kCssCases) {
        if (c.taken != IsCssValue(c.property, c.value)) {
            std::fprintf(stderr, "the table and IsCssValue disagree on %s\n", std::string(c.value).c_str());
            return 1;
        }
        std::printf("%s\t%s\t%d\n", std::string(CssName(c.property)).c_str(), std::string(c.value).c_str(),
                    c.taken ? 1 : 0);
    }
    return 0;
}
