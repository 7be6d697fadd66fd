#include "Process.h"

#include <QLocale>

#include <windows.h>

#include <shellapi.h>

namespace qle {

QStringList programArguments(int, char *[]) {
    QStringList arguments;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments += QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    return arguments;
}

// A Windows program started without a standard handle gets descriptors 0 to 2 that fail every
// read and write already; a file opened later never takes their place.
void holdClosedStandardStreams() {}

bool standardStreamClosedAtStart(int) {
    return false;
}

bool standardOutputSeen() {
    if (GetConsoleWindow())
        return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
}

// A console that lists no process but this one was made for it; one started from a console window
// shares that window with the shell. A console without a window (a program started hidden) has
// nobody to press a key.
QStringList userLanguages() {
    // Qt asks GetUserPreferredUILanguages: the display languages the user chose, not the
    // formats of numbers and dates, which may well be another country's.
    return QLocale::system().uiLanguages();
}

bool startedInOwnConsoleWindow() {
    DWORD processes[2] = {};
    if (GetConsoleProcessList(processes, 2) != 1 || !GetConsoleWindow())
        return false;
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

void waitForKeyPress() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // A key pressed before the question was shown does not answer it.
    FlushConsoleInputBuffer(input);
    INPUT_RECORD event{};
    DWORD read = 0;
    while (ReadConsoleInputW(input, &event, 1, &read) && read == 1)
        if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown)
            return;
}

void ignoreBrokenPipeSignal() {
    // Windows has no such signal: the write fails.
}

void preferLargePages(void *, qint64) {
    // Large pages on Windows need a privilege users do not have.
}

} // namespace qle
