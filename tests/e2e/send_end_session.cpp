// Tells a program that the session ends, as Windows tells it once every program has agreed
// to the end: WM_ENDSESSION (wParam TRUE) to each of its top-level windows, hidden ones too,
// and nothing more: no WM_QUERYENDSESSION before it, and the process is not ended after it.
// Returns when every window has answered.
// Usage: send_end_session <title of one of the program's windows>
// Exit status: 0 every window answered (or was gone by then); 1 no such window, or one did not
// answer within a minute.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

struct Search {
    DWORD process = 0;
    std::vector<HWND> windows;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process) search->windows.push_back(window);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: send_end_session <window title>\n");
        return 2;
    }
    const HWND shown = FindWindowA(nullptr, argv[1]);
    if (!shown) {
        std::fprintf(stderr, "send_end_session: no window \"%s\"\n", argv[1]);
        return 1;
    }
    Search search;
    GetWindowThreadProcessId(shown, &search.process);
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    int told = 0;
    for (const HWND window : search.windows) {
        DWORD_PTR answer = 0;
        SetLastError(0);
        if (SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, &answer)) {
            ++told;
            continue;
        }
        // The program may end at its first answer, and its other windows with it.
        const DWORD error = GetLastError();
        if (error == ERROR_INVALID_WINDOW_HANDLE || !IsWindow(window)) continue;
        std::fprintf(stderr, "send_end_session: a window did not answer (error %lu)\n", error);
        return 1;
    }
    std::printf("send_end_session: %d of %u windows answered\n", told, static_cast<unsigned>(search.windows.size()));
    return 0;
}
