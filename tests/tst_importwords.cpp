// loaddef import over real words: the spelling dictionaries of the languages modders write in,
// saved as their editors and spreadsheets save text. Every word either comes back exactly or the
// import is refused; a word the code page can store is hardly ever refused.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "Interchange.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "format/CodePage.h"
#include "format/Record.h"
#include "platform/SysUtils.h"

using namespace qle;
using testfiles::record;

namespace {

// Debian's hunspell packages (scripts/setup.sh installs them as test data).
const QString kDictionaries = QStringLiteral("/usr/share/hunspell/");
constexpr quint32 kSeed = 28;
// Per language: files of one word, and files of twenty; each as it stands and in capitals.
constexpr int kSingleFiles = 200;
constexpr int kTwentyFiles = 20;
constexpr int kWordsPerFile = 20;
// The most refusals of text the code page can store, in per mille.
constexpr int kMostRefusedPerMille = 5;

// The words of a dictionary as its .aff says they are encoded, without their affix flags. Lines
// are decoded only when drawn, so that the sample costs what it uses.
class Dictionary {
public:
    explicit Dictionary(const QString &base) {
        QFile dic(kDictionaries + base + ".dic");
        QFile aff(kDictionaries + base + ".aff");
        if (!dic.open(QIODevice::ReadOnly) || !aff.open(QIODevice::ReadOnly))
            return;
        QByteArray encoding = "UTF-8";
        while (!aff.atEnd()) {
            const QByteArray line = aff.readLine().trimmed();
            if (line.startsWith("SET ")) {
                encoding = line.mid(4).trimmed();
                break;
            }
        }
        m_decoder = QStringDecoder(encoding.constData());
        m_bytes = dic.readAll();
        // The first line is the count.
        for (qsizetype at = m_bytes.indexOf('\n'); at >= 0 && at + 1 < m_bytes.size();
             at = m_bytes.indexOf('\n', at + 1))
            m_lines.push_back(at + 1);
    }
    bool isValid() const { return m_decoder.isValid() && !m_lines.isEmpty(); }

    // A word with a letter beyond ASCII that fits a CSV cell as it stands.
    QString draw(QRandomGenerator &random) {
        for (;;) {
            const qsizetype start = m_lines[random.bounded(qsizetype(m_lines.size()))];
            qsizetype end = start;
            while (end < m_bytes.size() && !QByteArrayView("/\t\r\n").contains(m_bytes[end]))
                ++end;
            const QString word =
                m_decoder.decode(QByteArrayView(m_bytes).sliced(start, end - start));
            const bool wide = std::any_of(word.cbegin(), word.cend(),
                                          [](QChar c) { return c.unicode() >= 0x80; });
            const auto special = [](QChar c) { return c == u',' || c == u'"' || c == u'\\'; };
            if (wide && std::none_of(word.cbegin(), word.cend(), special))
                return word;
        }
    }

private:
    QStringDecoder m_decoder;
    QByteArray m_bytes;
    QList<qsizetype> m_lines;
};

struct Tally {
    int cases = 0;
    int exact = 0;
    int refusedStorable = 0;
    int refusedUnstorable = 0;
    int garbled = 0;
    // The "not UTF-8" note for valid UTF-8, or none for text that is not.
    int falseNotes = 0;
    // Valid UTF-8 that the code page cannot store, refused without naming such a letter.
    int wrongReasons = 0;
    QStringList examples;
};

// What the import does with one text: the records, or the refusal's message, and the note.
struct Outcome {
    bool refused = false;
    QByteArray records;
    QString message;
    QString note;
};

Outcome importInProcess(const QByteArray &bytes) {
    Outcome outcome;
    const QString source = QStringLiteral("words.csv");
    try {
        const QString text = decodeText(bytes, {}, CodePage::editor(), source,
                                        [&outcome](const QString &note) { outcome.note = note; });
        outcome.records = importMissions(text, InterchangeFormat::Csv, CodePage::editor(), source);
    } catch (const EConvertError &e) {
        outcome.refused = true;
        outcome.message = e.message();
    }
    return outcome;
}

// The texts as loaddef should store them, when the code page can.
std::optional<QByteArray> recordsOf(const QStringList &words) {
    QByteArray records;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QByteArray name(words[i].size(), '\0');
        if (!CodePage::editor().encode(words[i], name.data(), name.size()))
            return std::nullopt;
        records += record(name, "a.tga", quint32(i + 1));
    }
    return records;
}

QString csvOf(const QStringList &words) {
    QString text = QStringLiteral("name,filename,textid\r\n");
    for (qsizetype i = 0; i < words.size(); ++i)
        text += QStringLiteral("%1,a.tga,%2\r\n").arg(words[i], QString::number(i + 1));
    return text;
}

// The encodings a text is saved in; Windows-1250 only when it holds the text.
QList<std::pair<QString, QByteArray>> savedForms(const QString &text, bool storable) {
    const QByteArray utf8 = text.toUtf8();
    QList<std::pair<QString, QByteArray>> forms{
        {QStringLiteral("UTF-8"), utf8},
        {QStringLiteral("UTF-8 with a mark"), "\xEF\xBB\xBF" + utf8},
        {QStringLiteral("UTF-16 with a mark"),
         QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text)}};
    if (storable) {
        QByteArray page(text.size(), '\0');
        CodePage::editor().encode(text, page.data(), page.size());
        forms.append({QStringLiteral("windows-1250"), page});
    }
    return forms;
}

} // namespace

class TestImportWords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dictionaryWords_data();
    void dictionaryWords();
};

void TestImportWords::initTestCase() {
    qInfo("seed %u; per language %d files of one word and %d of %d, as they stand and in "
          "capitals, in UTF-8, UTF-8 with a mark, UTF-16 with a mark and windows-1250 where it "
          "holds them",
          kSeed, kSingleFiles, kTwentyFiles, kWordsPerFile);
    qInfo("%-10s %6s %6s %9s %7s %11s %7s %6s %6s", "language", "cases", "exact", "refused", "%",
          "unstorable", "garbled", "notes", "reason");
}

void TestImportWords::dictionaryWords_data() {
    QTest::addColumn<QString>("dictionary");
    const std::pair<const char *, const char *> languages[] = {
        {"Polish", "pl_PL"},    {"Czech", "cs_CZ"},    {"Slovak", "sk_SK"},
        {"Hungarian", "hu_HU"}, {"Romanian", "ro_RO"}, {"Croatian", "hr_HR"},
        {"Slovenian", "sl_SI"}, {"German", "de_DE"},   {"Russian", "ru_RU"},
        {"Spanish", "es_ES"},   {"French", "fr_FR"}};
    for (const auto &[language, dictionary] : languages)
        QTest::newRow(language) << QString::fromLatin1(dictionary);
}

void TestImportWords::dictionaryWords() {
    QFETCH(QString, dictionary);
    Dictionary words(dictionary);
    QVERIFY2(words.isValid(), qPrintable(kDictionaries + dictionary +
                                         ".dic is missing; scripts/setup.sh installs it"));
    QRandomGenerator random(kSeed + qHash(dictionary));
    Tally tally;
    QTemporaryDir dir;
    int throughLoaddef = 0;
    for (int file = 0; file < kSingleFiles + kTwentyFiles; ++file) {
        QStringList drawn;
        for (int i = file < kSingleFiles ? 1 : kWordsPerFile; i > 0; --i)
            drawn << words.draw(random);
        for (const bool capitals : {false, true}) {
            QStringList typed;
            for (const QString &word : drawn)
                typed << (capitals ? word.toUpper() : word).left(kTextFieldSize);
            const std::optional<QByteArray> records = recordsOf(typed);
            const QString text = csvOf(typed);
            for (const auto &[encoding, bytes] : savedForms(text, records.has_value())) {
                const Outcome outcome = importInProcess(bytes);
                ++tally.cases;
                const QString shown =
                    QStringLiteral("%1 in %2: %3")
                        .arg(typed.join(u' ').left(60), encoding,
                             outcome.refused ? outcome.message : QStringLiteral("imported"));
                const bool marked = encoding.contains(u"mark");
                if (outcome.note.contains(QStringLiteral("not UTF-8")) !=
                    (!marked && !outcome.refused && !bytes.isValidUtf8())) {
                    ++tally.falseNotes;
                    tally.examples << shown + " / " + outcome.note;
                }
                if (!outcome.refused && records && outcome.records == *records) {
                    ++tally.exact;
                } else if (!outcome.refused) {
                    ++tally.garbled;
                    tally.examples << shown + " garbled";
                } else if (records) {
                    ++tally.refusedStorable;
                    tally.examples << shown;
                } else {
                    ++tally.refusedUnstorable;
                    if (bytes.isValidUtf8() && !outcome.message.contains("cannot be stored") &&
                        !outcome.message.contains("cannot store")) {
                        ++tally.wrongReasons;
                        tally.examples << shown;
                    }
                }
                // A few through the program itself, which must do as the function it calls.
                if (file == kSingleFiles && !encoding.contains(u"mark")) {
                    ++throughLoaddef;
                    const QString in = dir.filePath(QStringLiteral("words.csv"));
                    const QString out = dir.filePath(QStringLiteral("words.def"));
                    QFile::remove(out);
                    testfiles::writeBytes(in, bytes);
                    QProcess loaddef;
                    loaddef.setWorkingDirectory(dir.path());
                    loaddef.start(QStringLiteral(LOADDEF_PATH),
                                  {"import", "words.csv", "-o", "words.def"});
                    QVERIFY(loaddef.waitForFinished(60000));
                    QCOMPARE(loaddef.exitCode(), outcome.refused ? 2 : 0);
                    QCOMPARE(testfiles::readBytes(out).toHex(),
                             outcome.refused ? QByteArray("<unreadable>").toHex()
                                             : outcome.records.toHex());
                    const QString said = QString::fromUtf8(loaddef.readAllStandardError());
                    QCOMPARE(said, outcome.refused          ? "loaddef: " + outcome.message + "\n"
                                   : outcome.note.isEmpty() ? QString()
                                                            : "loaddef: " + outcome.note + "\n");
                }
            }
        }
    }
    qInfo("%-10s %6d %6d %9d %6.2f%% %11d %7d %6d %6d", QTest::currentDataTag(), tally.cases,
          tally.exact, tally.refusedStorable,
          100.0 * tally.refusedStorable / std::max(1, tally.cases - tally.refusedUnstorable),
          tally.refusedUnstorable, tally.garbled, tally.falseNotes, tally.wrongReasons);
    for (const QString &example : tally.examples.mid(0, 5))
        qInfo("    %s", qPrintable(example));
    QVERIFY(throughLoaddef > 0);
    QCOMPARE(tally.garbled, 0);
    QCOMPARE(tally.falseNotes, 0);
    QCOMPARE(tally.wrongReasons, 0);
    QVERIFY2(tally.refusedStorable * 1000 <=
                 kMostRefusedPerMille * (tally.cases - tally.refusedUnstorable),
             "too many words the code page can store were refused");
}

QTEST_GUILESS_MAIN(TestImportWords)
#include "tst_importwords.moc"
