#include "TempFolder.h"

#include <filesystem>
#include <stdexcept>

#include <cstdlib>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zav_test_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::File(const std::string& name) const { return m_path + "/" + name; }
