#include "Languages.h"

#include "Fonts.h"
#include "MissionModel.h"
#include "uDo.h"
#include "uMain.h"

#include "missionlist/MissionList.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>

#include <functional>
#include <iterator>
#include <type_traits>

namespace {

struct Caption {
    std::function<void(TfrmMain &, const QString &)> apply;
    const char16_t *english;
    const char16_t *polish;
};

template <auto Member> auto setMenu() {
    return [](TfrmMain &f, const QString &t) { (f.*Member)->setTitle(t); };
}

template <auto Member> auto setText() {
    return [](TfrmMain &f, const QString &t) {
        (f.*Member)->setText(t);
        if constexpr (std::is_base_of_v<QWidget, std::remove_pointer_t<
                                                     std::remove_reference_t<decltype(f.*Member)>>>)
            fitCaption(f.*Member);
    };
}

template <auto Member> auto setDialogText() {
    return [](TfrmMain &f, const QString &t) {
        if (!f.frmDo)
            return;
        auto *control = f.frmDo->*Member;
        control->setText(t);
        // Labels size themselves to their text, whichever language it is in.
        fitCaption(control);
    };
}

template <int Column> auto setColumn() {
    return [](TfrmMain &f, const QString &t) { f.missions->setColumnTitle(Column, t); };
}

// clang-format off
// The captions of the first two columns; the third's is the same in both languages.
const char16_t *const kColumnTitles[][2] = {
    {u"Internal mission name", u"Wewnętrzna nazwa misji"},
    {u"File name (TGA)",       u"Nazwa pliku (TGA)"},
};

const Caption kCaptions[] = {
    {setMenu<&TfrmMain::Plik1>(),            u"&File",                 u"&Plik"},
    {setMenu<&TfrmMain::Language1>(),        u"&Language",             u"&Język"},
    {setMenu<&TfrmMain::Pomoc1>(),           u"&Help",                 u"&Pomoc"},
    {setText<&TfrmMain::Otwrz1>(),           u"Open load.def",         u"Otwórz load.def"},
    {setText<&TfrmMain::Zakocz1>(),          u"Finish",                u"Zakończ"},
    {setText<&TfrmMain::Oprogramie1>(),      u"About",                 u"O programie"},
    {setText<&TfrmMain::btnAdd>(),           u"Add",                   u"Dodaj"},
    {setText<&TfrmMain::btnMod>(),           u"Modify",                u"Modyfikuj"},
    {setText<&TfrmMain::btnDelete>(),        u"Delete",                u"Usuń"},
    {setColumn<0>(),                         kColumnTitles[0][0],      kColumnTitles[0][1]},
    {setColumn<1>(),                         kColumnTitles[1][0],      kColumnTitles[1][1]},
    {setDialogText<&TfrmDo::lblName>(),      u"Mission name:",         u"Nazwa misji:"},
    {setDialogText<&TfrmDo::lblFilename>(),  u"File name:",            u"Nazwa pliku:"},
    {setDialogText<&TfrmDo::btnCancel>(),    u"Cancel",                u"Anuluj"},
    {setText<&TfrmMain::btnSave>(),          u"Save",                  u"Zapisz"},
    {setText<&TfrmMain::btnSaveas>(),        u"Save As...",            u"Zapisz jako..."},
};
// clang-format on

// Qt's own windows (the file dialogs, the buttons of message boxes) speak the interface language
// through Qt's Polish catalogue. Without the catalogue they stay English; nothing else changes.
void useQtTranslation(Language language) {
    static QTranslator polish;
    static bool installed = false;
    const bool wanted = language == Language::Polish;
    if (wanted == installed)
        return;
    if (wanted && polish.isEmpty() &&
        !polish.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    installed = wanted ? QCoreApplication::installTranslator(&polish)
                       : !QCoreApplication::removeTranslator(&polish);
}

} // namespace

QString columnTitle(int column, Language language) {
    if (column < int(std::size(kColumnTitles)))
        return QString::fromUtf16(kColumnTitles[column][language == Language::English ? 0 : 1]);
    return qle::cellTitle(column);
}

void applyLanguage(TfrmMain &frmMain, Language language) {
    for (const Caption &c : kCaptions) {
        const char16_t *text = language == Language::English ? c.english : c.polish;
        c.apply(frmMain, QString::fromUtf16(text));
    }
    useQtTranslation(language);
}
