#include "FolderWindow.h"

#include <windows.h>

#include <QString>
#include <QWidget>

namespace {

constexpr wchar_t kProperty[] = L"ZavSettingFolder";

// The folder as the atom holds it: its path with one letter case, as Windows compares paths.
std::wstring AtomName(const std::string& folder) {
    const std::wstring name = QString::fromStdString(folder).toLower().toStdWString();
    return name.size() <= 255 ? name : std::wstring();
}

struct Search {
    std::wstring name;
    HWND found = nullptr;
};

BOOL CALLBACK FindMarked(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(GetPropW(window, kProperty)));
    if (atom == 0) return TRUE;
    wchar_t name[256] = {};
    const UINT length = GlobalGetAtomNameW(atom, name, 256);
    if (length == 0 || search->name != std::wstring(name, length)) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

void MarkFolderWindow(QWidget& window, const std::string& folder) {
    const std::wstring name = AtomName(folder);
    if (name.empty()) return;
    const ATOM atom = GlobalAddAtomW(name.c_str());
    if (atom == 0) return;
    auto* handle = reinterpret_cast<HWND>(window.winId());
    SetPropW(handle, kProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(atom)));
    // The atom and the property go with the window.
    QObject::connect(&window, &QObject::destroyed, [handle, atom] {
        RemovePropW(handle, kProperty);
        GlobalDeleteAtom(atom);
    });
}

bool RaiseFolderWindow(const std::string& folder) {
    Search search{AtomName(folder)};
    if (search.name.empty()) return false;
    EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return false;
    if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
    // Windows may refuse the front to a program the user is not using; the window flashes then.
    SetForegroundWindow(search.found);
    return true;
}
