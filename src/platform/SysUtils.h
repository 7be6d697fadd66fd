#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <exception>

namespace qle {

// Base of every error the core reports. The message is what the error display shows.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is not a number, or a text that cannot be stored in a load.def field.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    EConvertError(QString message, qsizetype row) : Exception(std::move(message)), m_row(row) {}
    // The row of a mission list that could not be stored, when a list was being encoded; else -1.
    qsizetype row() const noexcept { return m_row; }

private:
    qsizetype m_row = -1;
};

// A failed call to the operating system, carrying its error code.
class EOSError : public Exception {
public:
    explicit EOSError(int code);
    EOSError(int code, QString message);
    int errorCode() const noexcept { return m_code; }

private:
    int m_code;
};

// "System Error.  Code: %d.\r\n%s"
QString osErrorMessage(int code);
[[noreturn]] void raiseLastOSError();

// The text ID's conversion: optional leading spaces and sign, then decimal digits
// (-2147483648..4294967295) or a hex number after "$", "x", "X", "0x" or "0X" (up to FFFFFFFF),
// stored as their 32 bits, so that every text ID read from a file converts back. Throws
// EConvertError with invalidIntegerText(text). Takes Latin-1 as well as UTF-16, so that a text ID
// read as bytes is not widened first.
quint32 StrToTextid(QAnyStringView text);

// "''%s'' is not a valid integer value": `shown` is the text as the message shows it.
QString invalidIntegerText(QStringView shown);

// For a text ID of the right form but out of range, what the range is ("4294967296 is above
// 4294967295", "-2147483649 is below -2147483648", "$100000000 is above $FFFFFFFF"), with
// `shown` the text as the message shows it; a null string for any other text.
QString textidRangeText(QStringView text, QStringView shown);

} // namespace qle
