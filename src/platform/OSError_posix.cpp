/*
 * Words a system error code through strerror and throws the current errno as an EOSError.
 */
#include "SysUtils.h"

#include <cerrno>
#include <cstring>

namespace qle {

QString osErrorMessage(int code) {
    return QStringLiteral("System Error.  Code: %1.\r\n%2")
        .arg(code)
        .arg(QString::fromLocal8Bit(std::strerror(code)));
}

void raiseLastOSError() {
    throw EOSError(errno);
}

} // namespace qle
