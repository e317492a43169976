/*
 * Splits a script into lines after decoding it from CP932; bad bytes and wrong line ends are
 * reported without stopping, so the caller still gets its lines, and empty input gives none.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include "Cp932.h"

std::vector<std::string> ScriptLines(const std::string& cp932) {
    bool hadInvalid = false;
    const std::string text = DecodeCp932(cp932, &hadInvalid);
    EXPECT_FALSE(hadInvalid) << "not CP932";
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            ADD_FAILURE() << "last line without CR LF: " << text.substr(start);
            lines.push_back(text.substr(start));
            break;
        }
        if (lf == start || text[lf - 1] != '\r') ADD_FAILURE() << "LF without CR after line " << lines.size();
        // The test lf > start keeps text[lf - 1] within this line: a line feed on its own gives an
        // empty line.
        const std::size_t end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}
