#include "ErrorDisplay.h"

#include "platform/SysUtils.h"

#include <QMessageBox>

#include <new>

QString errorDisplayText(const QString &message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showErrorMessage(QWidget *parent, const QString &message) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                    errorDisplayText(message), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void showCurrentException(QWidget *parent) noexcept {
    QString message;
    try {
        throw;
    } catch (const qle::Exception &e) {
        message = e.message();
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    try {
        showErrorMessage(parent, message);
    } catch (...) {
        // Nothing is left to show it with; the command has failed either way.
    }
}
