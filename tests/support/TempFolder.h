// A fresh temporary folder for one test, removed with everything in it afterwards; and the
// conversions between the program's UTF-8 path strings and std::filesystem paths.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// The limit with which tests read back what they wrote: above any file of theirs.
inline constexpr std::size_t kTestFileLimit = std::size_t(64) << 20;

// The file system path of a UTF-8 path string. A std::string converts through the C locale
// (the ANSI code page on Windows), which misreads every non-ASCII UTF-8 name.
std::filesystem::path PathOf(const std::string& utf8);

// The UTF-8 path string of a file system path.
std::string Utf8Of(const std::filesystem::path& path);

// The UTF-8 path of a golden file under tests/data/.
std::string TestDataPath(const std::string& name);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // UTF-8, as the program's own functions take paths.
    const std::string& Path() const { return m_path; }
    // Path() joined with name by the platform's separator.
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};
