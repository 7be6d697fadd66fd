#include "Application.h"

#include "ErrorDisplay.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QToolTip>

namespace {

// Windows' visual styles give a tooltip the text colour of their theme's tooltip part rather than
// the system's, and Qt's style takes it over as the tooltip is polished. Wine's theme answers
// with its grey for unavailable text (166, 166, 166), which reads at 2.4:1 on the tooltip's
// white. The system's own tooltip colours are put back as the tooltip is shown, before it is
// first drawn.
class SystemToolTipColours : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            auto *tip = qobject_cast<QLabel *>(watched);
            if (tip && tip->windowType() == Qt::ToolTip)
                tip->setPalette(QToolTip::palette());
        }
        return false;
    }
};

} // namespace

void nameApplication() {
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("example.quorvix.LoadEditor"));
    // No display name: Qt appends one to every window's title ("… — Quorvix Load Editor"), and
    // each window's title bar shows exactly its own caption.
}

void keepNoSettings() {
    // Settings files go into a folder of Qt's resources: read-only, so nothing is found there and
    // nothing can be written, not even the folder. Windows keeps native settings in the registry,
    // which no path redirects: the main window keeps its file dialogs out of it.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral(":/no-settings"));
}

void keepSystemToolTipColours() {
    static QPointer<QObject> filter;
    if (filter)
        return;
    filter = new SystemToolTipColours(qApp);
    qApp->installEventFilter(filter);
}
