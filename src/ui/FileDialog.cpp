#include "FileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <utility>

namespace {

// Qt's list of files gives sizes and dates in the system's locale; these follow the default
// locale, which follows the interface's language as the texts do.
class LocaleColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override {
        // The columns of QFileSystemModel.
        constexpr int kSizeColumn = 1;
        constexpr int kDateColumn = 3;
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files &&
            (index.column() == kSizeColumn || index.column() == kDateColumn)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kDateColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The name Qt gives the name box of its own dialog (in its qfiledialog.ui); no public call reaches
// the box. Only nameBox() uses it.
constexpr const char *kQtNameBox = "fileNameEdit";

QString &nextFileName() {
    static QString name;
    return name;
}

} // namespace

FileDialog::FileDialog(QWidget *parent) : QFileDialog(parent) {}

void FileDialog::setNextFileName(const QString &name) {
    nextFileName() = name;
}

bool FileDialog::hasNextFileName() {
    return !nextFileName().isEmpty();
}

QLineEdit *FileDialog::nameBox() const {
    if (m_name || !hasQtWidgets())
        return m_name;
    m_name = findChild<QLineEdit *>(QLatin1String(kQtNameBox));
    if (!m_name && !m_nameBoxReported) {
        // Without the box a typed name that exists is no longer taken as typed, the Open button
        // does not follow it, and the completion list can outlive the dialog.
        m_nameBoxReported = true;
        qWarning("FileDialog: the file dialog of Qt %s has no name box named \"%s\"; typed "
                 "names are left to Qt",
                 qVersion(), kQtNameBox);
    }
    return m_name;
}

void FileDialog::setVisible(bool visible) {
    QFileDialog::setVisible(visible);
    if (visible && !m_fitted && showsWidgets())
        fitWidgets();
    if (visible && hasNextFileName()) {
        m_answer = std::exchange(nextFileName(), QString());
        // As a person answers: once the dialog has the focus, so that it hands the focus back
        // as it closes. A window system that gives it none has it answered all the same.
        if (isActiveWindow())
            answerNextFileName();
        else
            QTimer::singleShot(2000, this, &FileDialog::answerNextFileName);
    }
}

void FileDialog::answerNextFileName() {
    if (m_answer.isEmpty() || !isVisible())
        return;
    // From the dialog's own event loop, which exec() enters after showing it.
    QMetaObject::invokeMethod(
        this,
        [this, name = std::exchange(m_answer, QString())] {
            if (QLineEdit *box = nameBox()) {
                box->setText(name);
                accept();
                return;
            }
            // selectFile() leaves alone a name box that has the focus, so without the box the
            // name is taken as it is.
            m_typedChoice = name;
            QDialog::accept();
        },
        Qt::QueuedConnection);
}

bool FileDialog::hasQtWidgets() const {
    // Qt builds them only when its own dialog is used; the button box is public API.
    return findChild<QDialogButtonBox *>() != nullptr;
}

bool FileDialog::showsWidgets() const {
    // Qt hides its own dialog this way while the platform's is shown in its place.
    return !testAttribute(Qt::WA_DontShowOnScreen) && hasQtWidgets();
}

void FileDialog::fitWidgets() {
    m_fitted = true;
    setProxyModel(new LocaleColumns(this));
    // Qt gives the size, kind and date columns the widths of English samples ("128.88 GB",
    // "mp3Folder"), which a Polish size, kind or date outgrows; they take the width of what they
    // show instead, in any language, and the names what is left.
    if (auto *details = findChild<QTreeView *>()) {
        QHeaderView *header = details->header();
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // The header measures again as rows come, not as texts change, which on Windows come
        // later (the shell names the kinds): then once for each burst of changes.
        auto *measure = new QTimer(this);
        measure->setSingleShot(true);
        measure->setInterval(0);
        connect(measure, &QTimer::timeout, details, [details] {
            for (int column = 1; column < details->header()->count(); ++column)
                details->resizeColumnToContents(column);
        });
        connect(details->model(), &QAbstractItemModel::dataChanged, measure,
                qOverload<>(&QTimer::start));
    }
    if (!nameBox())
        return;
    // Qt decides first whether the name box holds something it can accept; this comes after it
    // and also counts a file the filter hides.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        auto *buttons = findChild<QDialogButtonBox *>();
        QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (open && acceptMode() == AcceptOpen && !typedFile().isEmpty())
            open->setEnabled(true);
    });
    if (QWidget *list = completionList())
        list->installEventFilter(this);
}

QWidget *FileDialog::completionList() const {
    return m_name && m_name->completer() ? m_name->completer()->popup() : nullptr;
}

QString FileDialog::typedFile() const {
    // The platform's dialog takes typed names by the platform's own rules.
    if (!m_name || !showsWidgets())
        return {};
    QString typed = m_name->text();
    if (typed.isEmpty())
        return {};
    if (typed.startsWith(QLatin1String("~/")))
        typed.replace(0, 1, QDir::homePath());
    const QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
    // A name that exists is taken as typed; the default extension is only a fallback.
    const QFileInfo asTyped(path);
    if (asTyped.exists())
        return asTyped.isDir() ? QString() : path;
    if (defaultSuffix().isEmpty() || !asTyped.suffix().isEmpty())
        return {};
    const QFileInfo withSuffix(path + u'.' + defaultSuffix());
    return withSuffix.exists() && !withSuffix.isDir() ? withSuffix.filePath() : QString();
}

void FileDialog::accept() {
    if (acceptMode() == AcceptOpen)
        m_typedChoice = typedFile();
    if (m_typedChoice.isEmpty()) {
        // Folders, "..", names that do not exist and everything of saving are Qt's to handle.
        QFileDialog::accept();
        return;
    }
    QDialog::accept();
}

void FileDialog::done(int result) {
    // The completer's list is a window of its own that holds the keyboard; it must not outlive
    // the dialog it belongs to.
    if (QWidget *list = completionList())
        list->hide();
    if (result == Accepted)
        m_chosen = m_typedChoice.isEmpty() ? selectedFiles().value(0) : m_typedChoice;
    m_typedChoice.clear();
    QFileDialog::done(result);
}

void FileDialog::changeEvent(QEvent *event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        answerNextFileName();
    // The places beside the list keep the name they gave the computer when they were made,
    // which may be before the dialog is first shown.
    if (event->type() == QEvent::LanguageChange && hasQtWidgets())
        setSidebarUrls(sidebarUrls());
    QFileDialog::changeEvent(event);
}

bool FileDialog::eventFilter(QObject *watched, QEvent *event) {
    QWidget *list = completionList();
    if (watched == list && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (!list->rect().contains(press->position().toPoint())) {
            // The completer swallows the click that closes its list. A person who clicks Open
            // or Cancel while the list shows means that button: the click goes on to it.
            list->hide();
            QWindow *window = windowHandle();
            const QPointF local =
                window ? window->mapFromGlobal(press->globalPosition()) : QPointF();
            if (window && isVisible() && QRectF(QPointF(), window->size()).contains(local))
                QCoreApplication::postEvent(
                    window,
                    new QMouseEvent(QEvent::MouseButtonPress, local, local, press->globalPosition(),
                                    press->button(), press->buttons(), press->modifiers(),
                                    press->pointingDevice()));
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}
