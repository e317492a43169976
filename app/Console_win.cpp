#include "Console.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

// The runtime keeps descriptors 0 to 2 of a window program open even without a handle behind
// them; those without one write into nothing, now the null device. The system's standard
// handles stay as they are: ShowConsoleText tells by them whether the parent gave any.
void OpenClosedStandardDescriptors() {
    constexpr DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int fd = 0; fd <= 2; ++fd) {
        const intptr_t handle = _get_osfhandle(fd);
        if (handle != -1 && handle != -2) continue;
        const int opened = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened < 0 || opened == fd) continue;
        // _dup2 makes the null device the system's standard handle too; the parent's is put back.
        const HANDLE given = GetStdHandle(kStandard[fd]);
        _dup2(opened, fd);
        SetStdHandle(kStandard[fd], given);
        _close(opened);
    }
}

QStringList ProgramArguments(int argc, char** argv) {
    QStringList arguments;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) arguments.append(QString::fromWCharArray(wide[i]));
        // CommandLineToArgvW allocates the array as one block that the caller has to free.
        LocalFree(wide);
    }
    if (count == argc) return arguments;
    arguments.clear();
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

namespace {

// Writes to a console in UTF-16, which shows every character; false when handle is no console.
bool WriteConsoleText(HANDLE handle, const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    DWORD written = 0;
    // The length is in UTF-16 units, as QString counts them, and is taken after the line ends have
    // grown: "a\n" is written as 3 units.
    return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(shown.utf16()), static_cast<DWORD>(shown.size()),
                         &written, nullptr) != 0;
}

}  // namespace

void ShowConsoleText(const QString& text, bool toError) {
    HANDLE given = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (given && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN) {
        // Character devices include NUL, which is no console: the write fails there and the text
        // goes through the C stream instead.
        if (GetFileType(given) == FILE_TYPE_CHAR && WriteConsoleText(given, text)) return;
        std::FILE* stream = toError ? stderr : stdout;
        std::fputs(text.toLocal8Bit().constData(), stream);
        std::fflush(stream);
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        // The shell has shown its prompt already: the text starts on a line of its own.
        const bool shown = console != INVALID_HANDLE_VALUE && WriteConsoleText(console, QStringLiteral("\n") + text);
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        // Detaches on failure too, before the box takes over.
        FreeConsole();
        if (shown) return;
    }
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.trimmed().utf16()), L"ZAV Setting",
                MB_OK | (toError ? MB_ICONWARNING : MB_ICONINFORMATION));
}

bool HasDisplay() { return true; }
