#include "ErrorDisplay.h"

#include "platform/SysUtils.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <new>

QString errorDisplayText(const QString &message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

int titleBarWidth(const QString &title) {
    // Window managers draw a title in bold, beside the window's icon and its buttons, each about
    // as wide as the bar is high. Qt sizes a message box to its text and allows the title only
    // its plain width and a little: under openbox a short message showed "Quorvix…d Editor".
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

void fitTitle(QMessageBox &box) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // Across the first row, so that the box grows no taller.
    grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  0, 0, 1, grid->columnCount());
}

void showErrorMessage(QWidget *parent, const QString &message) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                    errorDisplayText(message), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    fitTitle(box);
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
