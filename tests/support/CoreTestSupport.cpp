#include "CoreTestSupport.h"

#include <fstream>

std::string TestData(const std::string& name) { return FileBytes(JoinPath(ZAV_TEST_DATA, name)); }

void PutFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string FileBytes(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) ADD_FAILURE() << "missing " << path;
    return bytes.value_or(std::string());
}
