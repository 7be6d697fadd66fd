#include "Process.h"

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

} // namespace qle
