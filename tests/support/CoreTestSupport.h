// Helpers of the core tests: a fresh ProgramFolder per test, golden files, fixture files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "FileIo.h"
#include "ScopedProgramFolder.h"
#include "SettingsRecord.h"
#include "TempFolder.h"

// The bytes of a golden file under tests/data/.
std::string TestData(const std::string& name);

// Writes bytes to path as they are (sets up a test; the code under test never uses it).
void PutFile(const std::string& path, std::string_view bytes);

// UTF-8 text as UTF-16 code units in bytes, without a mark (builds fixture files).
std::string Utf16Bytes(std::string_view utf8, bool bigEndian);

// The file's bytes; fails the test when it does not exist.
std::string FileBytes(const std::string& path);

// The place of a text as tables of cases name it: the key of a basic setting ("ZAV_Pet_Name")
// when action is 0, else the action field ("Message") of action n. Fails the test for a name
// that is neither.
FieldPlace PlaceOf(std::string_view field, int action = 0);
// The same by the key's name in the file: "ZAV_Pet_Top", "Act3_Image".
FieldPlace PlaceOfKey(std::string_view key);

// Readable failures of EXPECT_EQ on places.
void PrintTo(const FieldPlace& place, std::ostream* os);

// Points ProgramFolder at a fresh temporary folder for the test and back afterwards.
class ProgramFolderTest : public ::testing::Test {
protected:
    TempFolder m_folder;

private:
    ScopedProgramFolder m_programFolder{m_folder.Path()};
};

template <typename Case>
class ProgramFolderTestWithParam : public ProgramFolderTest, public ::testing::WithParamInterface<Case> {};

// The name of a parameterised case, for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return info.param.name;
    }
};
