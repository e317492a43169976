// Points ProgramFolder at a folder for as long as it lives, and back to what it was afterwards,
// however the test ends.
#pragma once

#include <string>
#include <utility>

#include "FileIo.h"

class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(std::string folder) : m_saved(ProgramFolder()) { SetProgramFolder(std::move(folder)); }
    ~ScopedProgramFolder() { SetProgramFolder(m_saved); }
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

private:
    std::string m_saved;
};
