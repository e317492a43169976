// Where the per-user state lives on Windows: the user's local application data.
#include "StateFolder.h"

#include <windows.h>
#include <shlobj.h>

#include "FileIo.h"
#include "FileIo_win.h"

std::string DefaultStateFolder() {
    std::wstring base;
    if (const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0); n > 1) {
        base.resize(n);
        const DWORD written = GetEnvironmentVariableW(L"LOCALAPPDATA", base.data(), n);
        // On success the call returns the length without the terminator, thus less than n. A value
        // that grew in between returns the size needed, and base is emptied so that the known
        // folder is asked instead.
        base.resize(written < n ? written : 0);
    }
    if (base.empty()) {
        PWSTR known = nullptr;
        if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK) base = known;
        // Freed whether or not the call succeeded; null is allowed.
        CoTaskMemFree(known);
    }
    if (base.empty()) return {};
    return JoinPath(WithoutTrailingSeparators(Narrow(base)), "ZAV Setting");
}
