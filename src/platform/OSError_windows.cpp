#include "SysUtils.h"

#include <windows.h>

namespace qle {

QString osErrorMessage(int code) {
    wchar_t *text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER passes the address of the pointer in place of a buffer.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString description =
        length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)) : QString();
    LocalFree(text);
    // The system's sentences end in a full stop and a line break; the error display adds the stop
    // back, as it does for every message.
    while (!description.isEmpty() && (description.back() <= u' ' || description.back() == u'.'))
        description.chop(1);
    return QStringLiteral("System Error.  Code: %1.\r\n%2").arg(QString::number(code), description);
}

void raiseLastOSError() {
    throw EOSError(static_cast<int>(GetLastError()));
}

} // namespace qle
