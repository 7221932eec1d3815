/*
 * Checks the settings SysManager keeps for the whole program: window ratios, style sheet, base
 * font and language. One SysManager serves the tests in turn, and languageAtStart() replaces it to
 * repeat the start-up. Ratios and language folder are static members, so tests that change them
 * set them back. Language tests compare a direct translation with the text in a Heading widget,
 * which shows whether widgets were told of the change as well.
 */
#include "testmain.h"

#include "configmanger.h"
#include "sysmanager.h"
#include "ucharbuffer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// translate() returns the source text when no translation is found, so "MASTER VOLUME" in an
// expected value means that no language is in effect.
QString masterVolume() { return QCoreApplication::translate("MasterVolPanel", "MASTER VOLUME"); }

// Re-reads a heading on every language change, as the views do.
class Heading : public QWidget
{
public:
    // After this the text changes only on a LanguageChange event. A text that differs from
    // masterVolume() therefore means the event did not arrive.
    Heading() { text = masterVolume(); }
    QString text;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            text = masterVolume();
        QWidget::changeEvent(event);
    }
};

// A file that cannot be opened gives an empty array, so callers have to check for that before
// comparing contents.
QByteArray readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstSysManager : public QObject
{
    Q_OBJECT
    SysManager *sys = nullptr;
    Heading *heading = nullptr;

private slots:
    void initTestCase()
    {
        sys = new SysManager(this);
        // Has no parent: Qt passes LanguageChange to top-level widgets, and the widget is deleted
        // by hand in cleanupTestCase().
        heading = new Heading;
    }

    void cleanupTestCase()
    {
        delete heading;
        delete sys;
    }

    void startUp()
    {
        QCOMPARE(SysManager::instance(), sys);
        QVERIFY(ConfigManger::instance());
        // As a child of SysManager the configuration object is deleted along with it.
        // languageAtStart() depends on the stored language outliving both.
        QCOMPARE(ConfigManger::instance()->parent(), sys);
        QVERIFY(QMetaType::type("UCharBuffer") != QMetaType::UnknownType);
        // Queued signals look up argument types by name, so the name has to lead to the same id as
        // the C++ type.
        QCOMPARE(QMetaType::type("UCharBuffer"), qMetaTypeId<UCharBuffer>());
        QVERIFY(qApp->styleSheet().contains(QLatin1String("QLabel#DialogTitle")));
    }

    void windowRatio_data()
    {
        QTest::addColumn<QVector<double>>("calls"); // x, y, f per call
        QTest::addColumn<int>("emitted");
        QTest::newRow("one change") << QVector<double>{1.5, 0.5, 0.5} << 1;
        // The signal reports a change, so a second call with equal ratios stays silent.
        QTest::newRow("two equal calls") << QVector<double>{1.5, 0.5, 0.5, 1.5, 0.5, 0.5} << 1;
        QTest::newRow("same as stored") << QVector<double>{1.0, 1.0, 1.0} << 0;
        QTest::newRow("only the font ratio") << QVector<double>{1.0, 1.0, 0.9} << 1;
        QTest::newRow("only y") << QVector<double>{1.0, 1.2, 1.0} << 1;
        QTest::newRow("back and forth") << QVector<double>{2.0, 2.0, 2.0, 1.0, 1.0, 1.0} << 2;
    }
    void windowRatio()
    {
        QFETCH(QVector<double>, calls);
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
        QSignalSpy spy(sys, &SysManager::windowRatioChanged);
        // Takes three numbers per call. The bound i + 2 keeps an incomplete group at the end from
        // being read.
        for (int i = 0; i + 2 < calls.size(); i += 3)
            sys->setWindowRatio(calls[i], calls[i + 1], calls[i + 2]);
        QTEST(spy.count(), "emitted");
        const int last = calls.size() - 3;
        QCOMPARE(SysManager::xRatio, calls[last]);
        QCOMPARE(SysManager::yRatio, calls[last + 1]);
        QCOMPARE(SysManager::fontRatio, calls[last + 2]);
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
    }

    void styleSheetJoin_data()
    {
        QTest::addColumn<QList<QByteArray>>("files"); // a null entry stands for a missing file
        QTest::addColumn<QString>("joined");
        QTest::newRow("two files, no separator")
            << QList<QByteArray>{"A { color: red; }", "B {}"} << QStringLiteral("A { color: red; }B {}");
        // The explicit length 9 counts "A {}", the NUL and "junk". Without it the array would end
        // at the NUL and the row would test nothing.
        QTest::newRow("cut at NUL") << QList<QByteArray>{QByteArray("A {}\0junk", 9), "B {}"}
                                    << QStringLiteral("A {}B {}");
        QTest::newRow("missing first") << QList<QByteArray>{QByteArray(), "B {}"} << QStringLiteral("B {}");
        // The second entry is empty but not null, so that file exists with no content and adds
        // nothing to the result.
        QTest::newRow("utf-8") << QList<QByteArray>{"/* \xc3\xa4 */", ""} << QStringLiteral("/* \u00e4 */");
        QTest::newRow("none") << QList<QByteArray>{} << QString();
    }
    void styleSheetJoin()
    {
        QFETCH(QList<QByteArray>, files);
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < files.size(); ++i) {
            const QString path = dir.filePath(QString::number(i) + QStringLiteral(".qss"));
            // The path is listed even when no file is written for it, which is how a missing file
            // gets into the call.
            paths << path;
            if (files[i].isNull())
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(files[i]);
        }
        QTEST(SysManager::joinStyleSheets(paths), "joined");
    }

    void styleSheetFromResources()
    {
        // Clearing the sheet first makes sure that the text compared below comes from this call
        // and not from start-up.
        qApp->setStyleSheet(QString());
        SysManager::loadStyleSheet();
        const QByteArray common = readResource(QStringLiteral(":/Resource/qss/common.qss"));
        const QByteArray panels = readResource(QStringLiteral(":/Resource/qss/panels.qss"));
        QVERIFY(!common.isEmpty());
        // The order matters: where two rules are equally specific, the later one wins, so
        // panels.qss can override common.qss.
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8(common + panels));
    }

    // The narrow Latin face is compiled in, so it renders the Latin letters on any machine; the
    // CJK font renders the Chinese ones. Twice, as a test or a restart may run it again.
    void baseFont()
    {
        for (int run = 0; run < 2; ++run) {
            SysManager::initFont();
            QCOMPARE(SysManager::appFont.family(), QStringLiteral("微软雅黑"));
            QCOMPARE(SysManager::appFont.pixelSize(), 14);
            // Qt keeps substitutes in lower case.
            QCOMPARE(QFont::substitutes(QStringLiteral("微软雅黑")),
                     QStringList({QStringLiteral("roboto condensed"), QStringLiteral("wenquanyi micro hei")}));
            // appFont.family() is merely the name asked for. QFontInfo tells which face was really
            // matched, here the first substitute.
            QCOMPARE(QFontInfo(SysManager::appFont).family(), QStringLiteral("Roboto Condensed"));
        }
        if (!QFontDatabase().families().contains(QStringLiteral("WenQuanYi Micro Hei")))
            QSKIP("the CJK font is not installed");
        QTextLayout layout(QStringLiteral("M VOLL 中置全频"), SysManager::appFont);
        // The layout has no glyph runs until a line has been created between beginLayout() and
        // endLayout().
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList faces;
        for (const QGlyphRun &run : layout.glyphRuns())
            faces << run.rawFont().familyName().toLower();
        // Sorted because the order of the runs is not what is tested. Two entries mean one run for
        // the Latin letters and one for the Chinese.
        faces.sort();
        QCOMPARE(faces, QStringList({QStringLiteral("roboto condensed"), QStringLiteral("wenquanyi micro hei")}));
    }

    void scaling_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("scaled");
        QTest::addColumn<int>("font");
        QTest::newRow("unit") << 1.0 << 360 << 360 << 360;
        // 25 x 0.75 is 18.75, and the fraction is dropped.
        QTest::newRow("truncated") << 0.75 << 25 << 18 << 18;
        // 14 x 0.01 is 0.14, which becomes 0 for a length. A font needs a pixel size above 0, so
        // sf() stops at 1.
        QTest::newRow("font never 0") << 0.01 << 14 << 0 << 1;
    }
    void scaling()
    {
        QFETCH(double, ratio);
        QFETCH(int, design);
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = ratio;
        const int x = SysManager::sx(design);
        const int y = SysManager::sy(design);
        const int f = SysManager::sf(design);
        // The ratios go back to 1 before the checks, as a failing check would leave the function
        // and pass the scale on to later tests.
        SysManager::xRatio = SysManager::yRatio = SysManager::fontRatio = 1.0;
        QTEST(x, "scaled");
        QTEST(y, "scaled");
        QTEST(f, "font");
    }

    void language_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("notice");
        // The English text differs from the source text "MASTER VOLUME", so this row can be told
        // apart from the rows where no language is loaded.
        QTest::newRow("0 English") << 0 << QStringLiteral("Main Volume") << QStringLiteral("Notice");
        QTest::newRow("1 Chinese") << 1 << QStringLiteral("主音量") << QStringLiteral("提示");
        QTest::newRow("2 German") << 2 << QStringLiteral("LAUTSTÄRKE") << QStringLiteral("Hinweis");
        QTest::newRow("3 none") << 3 << QStringLiteral("MASTER VOLUME") << QStringLiteral("Notice");
        QTest::newRow("-1 none") << -1 << QStringLiteral("MASTER VOLUME") << QStringLiteral("Notice");
    }
    void language()
    {
        QFETCH(int, language);
        // Start from another language, so every row shows a change.
        sys->setLanguage(language == 1 ? 2 : 1);
        QCoreApplication::processEvents();

        sys->setLanguage(language);
        // Lets the posted LanguageChange event reach the heading. Without it heading->text would
        // still be in the previous language.
        QCoreApplication::processEvents();
        // Numbers without a language, 3 and -1, are stored as given too.
        QCOMPARE(ConfigManger::instance()->language(), language);
        QTEST(masterVolume(), "heading");
        QTEST(heading->text, "heading");
        QTEST(QCoreApplication::translate("MsgBox", "Notice"), "notice");
    }

    void languageAtStart()
    {
        // The stored language is what the start-up sequence installs.
        ConfigManger::instance()->setLanguage(2);
        // The old object goes first, taking its configuration child with it, so the new one has to
        // find German in what was stored.
        delete sys;
        sys = new SysManager(this);
        QCoreApplication::processEvents();
        QCOMPARE(masterVolume(), QStringLiteral("LAUTSTÄRKE"));
    }

    void unusableLanguageFile_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        const QByteArray magicOnly = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");
        QTest::newRow("Chinese missing") << 1 << QByteArray();
        // An empty array that is not null, so a file of zero bytes is written. The row above has a
        // null array and gets no file.
        QTest::newRow("Chinese zero bytes") << 1 << QByteArray("");
        QTest::newRow("Chinese garbage") << 1 << QByteArray("not a translation");
        QTest::newRow("Chinese without messages") << 1 << magicOnly;
        QTest::newRow("English without messages") << 0 << magicOnly;
    }
    void unusableLanguageFile()
    {
        QFETCH(int, language);
        QFETCH(QByteArray, content);
        // Indexed by the language number, so the order has to stay 0 English, 1 Chinese, 2 German.
        const char *const names[] = {"English.qm", "Chinese.qm", "German.qm"};
        QTemporaryDir dir;
        if (!content.isNull()) {
            QFile file(dir.filePath(QLatin1String(names[language])));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // A translated heading on screen first.
        sys->setLanguage(2);
        QCoreApplication::processEvents();
        QCOMPARE(heading->text, QStringLiteral("LAUTSTÄRKE"));

        const QString compiledIn = SysManager::languageDir;
        // QTemporaryDir::path() has no slash at the end, so one is added here. The folder is put
        // back right after the load and before the checks.
        SysManager::languageDir = dir.path() + QLatin1Char('/');
        sys->setLanguage(language);
        QCoreApplication::processEvents();
        SysManager::languageDir = compiledIn;

        // German must be gone even though nothing usable replaces it, leaving the source text.
        QCOMPARE(masterVolume(), QStringLiteral("MASTER VOLUME"));
        // The widget has to hear of the change in this case too, or it would go on showing German.
        QCOMPARE(heading->text, QStringLiteral("MASTER VOLUME"));
    }
};

DSP_TEST_MAIN(TstSysManager)
#include "tst_sysmanager.moc"
