#include "FolderWindow.h"

#include <windows.h>

#include <QString>
#include <QVariant>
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
    auto* handle = reinterpret_cast<HWND>(window.winId());
    // A window marked before (it now works on another folder) gives up its old mark.
    const auto unmark = [handle] {
        const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(RemovePropW(handle, kProperty)));
        if (atom != 0) GlobalDeleteAtom(atom);
    };
    unmark();
    const std::wstring name = AtomName(folder);
    if (name.empty()) return;
    const ATOM atom = GlobalAddAtomW(name.c_str());
    if (atom == 0) return;
    SetPropW(handle, kProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(atom)));
    // The mark goes with the window; it is followed once, whatever the number of marks.
    if (!window.property("zavFolderMarked").toBool()) {
        window.setProperty("zavFolderMarked", true);
        QObject::connect(&window, &QObject::destroyed, unmark);
    }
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
