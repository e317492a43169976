/*
 * Gives each test its own folder and converts between UTF-8 strings and file system paths. The
 * constructor tries random names until one can be created, and the destructor removes the tree.
 * Paths are joined as fs::path and converted back, so names outside ASCII survive.
 */
#include "TempFolder.h"

#include <random>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

TempFolder::TempFolder() {
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "zav_test_";
        for (int i = 0; i < 10; ++i) name += kDigits[random() % kDigits.size()];
        std::error_code error;
        // create_directory is false for a name that exists: then another name is tried.
        if (fs::create_directory(base / name, error)) {
            // Stored only once the folder exists; if the constructor throws, the destructor does
            // not run.
            m_path = Utf8Of(base / name);
            return;
        }
        if (error) throw std::runtime_error("cannot make a temporary folder: " + error.message());
    }
    throw std::runtime_error("cannot find a free temporary folder name");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken the owner's rights away, which would stop the removal. The error_code
    // overloads keep failures from throwing out of the destructor.
    fs::permissions(PathOf(m_path), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(PathOf(m_path), ignored);
}

// An empty name gives the folder with a trailing separator.
std::string TempFolder::File(const std::string& name) const { return Utf8Of(PathOf(m_path) / PathOf(name)); }

std::string TestDataPath(const std::string& name) { return Utf8Of(PathOf(ZAV_TEST_DATA) / PathOf(name)); }
