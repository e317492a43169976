// The rules of the file layer that every platform shares: the program's folder, paths joined
// and cut, the names of temporary files. The rest is the platform's (FileIo_posix.cpp,
// FileIo_win.cpp).
#include "FileIo.h"
#include "FileIo_p.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::string& ProgramFolderStorage() {
    static std::string folder = FolderOf(file_io::ExecutablePath());
    return folder;
}

}  // namespace

bool file_io::IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryRandomChars || !name.starts_with(kTemporaryPrefix)) {
        return false;
    }
    // mkstemp's own letters, ASCII whatever the locale says.
    return std::all_of(name.begin() + kTemporaryPrefix.size(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::string FolderOf(std::string_view path) {
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (file_io::IsSeparator(path[i])) cut = i;
    }
    if (cut == std::string_view::npos) return ".";
    // A root folder keeps its separator: "/" or "C:\".
    const bool isRoot = cut + 1 == file_io::RootLength(path);
    return std::string(path.substr(0, isRoot ? cut + 1 : cut));
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > file_io::RootLength(path) && file_io::IsSeparator(path.back())) path.pop_back();
    return path;
}

const std::string& ProgramFolder() { return ProgramFolderStorage(); }

void SetProgramFolder(std::string folder) { ProgramFolderStorage() = std::move(folder); }

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !file_io::IsSeparator(path.back())) path += file_io::PreferredSeparator();
    path += name;
    return path;
}

std::optional<std::vector<std::string>> ListFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The UTF-8 text as the path's own characters: a narrow string is the ANSI code page on Windows.
    fs::directory_iterator entry(fs::path(std::u8string(folder.begin(), folder.end())), error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    for (const fs::directory_iterator end; entry != end;) {
        const std::u8string name = entry->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
        entry.increment(error);
        if (error) return std::nullopt;
    }
    return names;
}
