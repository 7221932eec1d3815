/*
 * Checks how ConfigManger keeps its settings on disk and what it reports about firmware images.
 * The storage tests follow one path: set values or write raw INI text, destroy the instance,
 * create it again and compare what the new object read from the file. createInstance hands back an
 * existing instance, so the helpers delete it before they create another. init() removes the
 * settings file ahead of each test and data row, which keeps stored values from reaching the next
 * one.
 */
#include "testmain.h"

#include "configmanger.h"
#include "testresource.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

namespace {

const uint kModelWithImage = 0x6800a201;
const char *const kImagePath = ":/Resource/Upgrade/Tindra-9_APP_V2.2.83.bin";

// Turns channel indices into a flag list: flags({2, 5}) is false everywhere except at 2 and 5.
// Each index must be below count, since list[i] does not grow the list.
QList<bool> flags(std::initializer_list<int> on, int count = ConfigManger::kChannelCount)
{
    QList<bool> list;
    for (int i = 0; i < count; ++i)
        list << false;
    for (int i : on)
        list[i] = true;
    return list;
}

// The QSettings object is built only to ask for its path. Format, scope and both names must match
// what ConfigManger uses, or init() would remove a file that nobody reads.
QString settingsFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("orvk"), QStringLiteral("tamx"))
        .fileName();
}

} // namespace

class TstConfig : public QObject
{
    Q_OBJECT

    // A restart: a new ConfigManger reads what the last one left on disk.
    ConfigManger *restart()
    {
        // Pointers taken before this call dangle afterwards, so callers go on with the returned
        // one.
        delete ConfigManger::instance();
        return ConfigManger::createInstance(this);
    }

    ConfigManger *withStoredText(const QByteArray &ini)
    {
        delete ConfigManger::instance();
        QFile file(settingsFile());
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(ini);
        file.close();
        return ConfigManger::createInstance(this);
    }

private slots:
    void init()
    {
        delete ConfigManger::instance();
        QFile::remove(settingsFile());
        ConfigManger::createInstance(this);
    }

    void cleanupTestCase() { delete ConfigManger::instance(); }

    void singleton()
    {
        ConfigManger *first = ConfigManger::instance();
        QVERIFY(first);
        QCOMPARE(ConfigManger::createInstance(nullptr), first);
        QCOMPARE(first->parent(), this);
        delete first;
        QCOMPARE(ConfigManger::instance(), nullptr);
    }

    // With no file, -1 stands for an unlinked channel and every eqLinks flag is false. That
    // differs from a stored all-false list, which eqLinkZeroRule expects back with channel 0 set.
    void freshDefaults()
    {
        ConfigManger *config = ConfigManger::instance();
        QCOMPARE(config->language(), 0);
        QCOMPARE(config->quickMixs(), 0);
        QCOMPARE(config->quickPreset(), 0);
        QCOMPARE(config->chLinks(), QVector<int>(ConfigManger::kChannelCount, -1));
        QCOMPARE(config->eqLinks(), flags({}));
        QCOMPARE(config->curvesVisable(), flags({}));
        QCOMPARE(config->isDiagnosticMode(), false);
    }

    void writeThenRead()
    {
        ConfigManger *config = ConfigManger::instance();
        QVector<int> links(ConfigManger::kChannelCount, -1);
        // Link 0 is a real value, so channels 0 and 1 must come back as 0 and not as the -1 of the
        // untouched channels.
        links[0] = 0;
        links[1] = 0;
        links[7] = 3;
        config->setLanguage(2);
        config->setQuickMixs(5);
        config->setQuickPreset(2);
        config->setChLinks(links);
        config->setEqLinks(flags({2, 5, 15}));
        config->setCurvesVisable(flags({0, 9}));

        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 reads back in the same process, pass 1 after a restart from the file.
            if (pass == 1)
                config = restart();
            QCOMPARE(config->language(), 2);
            QCOMPARE(config->quickMixs(), 5);
            QCOMPARE(config->quickPreset(), 2);
            QCOMPARE(config->chLinks(), links);
            QCOMPARE(config->eqLinks(), flags({2, 5, 15}));
            QCOMPARE(config->curvesVisable(), flags({0, 9}));
        }
    }

    // Storing a list with no flag set, or an empty one, reads back with channel 0 on. One set flag
    // is enough to switch the rule off: {4} stays {4}.
    void eqLinkZeroRule_data()
    {
        QTest::addColumn<QList<bool>>("written");
        QTest::addColumn<QList<bool>>("read");
        QTest::newRow("all false") << flags({}) << flags({0});
        QTest::newRow("empty list") << QList<bool>() << flags({0});
        QTest::newRow("one set") << flags({4}) << flags({4});
        QTest::newRow("channel 0 set") << flags({0, 3}) << flags({0, 3});
    }
    void eqLinkZeroRule()
    {
        QFETCH(QList<bool>, written);
        QFETCH(QList<bool>, read);
        ConfigManger *config = ConfigManger::instance();
        config->setEqLinks(written);
        QCOMPARE(restart()->eqLinks(), read);
    }

    void eqLinksOverwriteChannelZero()
    {
        ConfigManger *config = ConfigManger::instance();
        config->setEqLinks(flags({}));
        // By the zero rule the first call leaves channel 0 stored as on. The second must write
        // false over it, otherwise {0, 6} would be read.
        config->setEqLinks(flags({6}));
        QCOMPARE(restart()->eqLinks(), flags({6}));
    }

    void storedText_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("language");
        QTest::addColumn<QList<bool>>("eqLinks");
        QTest::addColumn<QVector<int>>("chLinks");

        const QVector<int> none(ConfigManger::kChannelCount, -1);
        QVector<int> someLinks = none;
        // A key that is present but not a number reads as 0 (chLink2=abc), while a missing key
        // gives -1.
        someLinks[2] = 0;
        someLinks[3] = -1;
        someLinks[4] = 5;

        QTest::newRow("flags as written here")
            << QByteArray("[General]\neqLink3=true\neqLink4=false\n") << 0 << flags({3}) << none;
        QTest::newRow("flags as numbers")
            << QByteArray("[General]\neqLink1=1\neqLink2=0\neqLink6=2\n") << 0 << flags({1, 6}) << none;
        // yes, on and an empty value read as false, TRUE in capitals as true. QVariant's own
        // string conversion would take yes and on as true.
        QTest::newRow("flags other text")
            << QByteArray("[General]\neqLink1=yes\neqLink2=on\neqLink3=\neqLink5=TRUE\n") << 0 << flags({5})
            << none;
        QTest::newRow("ints not numbers")
            << QByteArray("[General]\nchLink2=abc\nchLink3=-1\nchLink4=5\n") << 0 << flags({}) << someLinks;
        QTest::newRow("language -1") << QByteArray("[Start]\nLanguage=-1\n") << -1 << flags({}) << none;
        QTest::newRow("language 3") << QByteArray("[Start]\nLanguage=3\n") << 3 << flags({}) << none;
        QTest::newRow("language as unsigned -1")
            << QByteArray("[Start]\nLanguage=4294967295\n") << -1 << flags({}) << none;
        // The low 32 bits of 99999999999 would be 1215752191, so the expected -1 is not plain
        // truncation, whereas 4294967295 is just the bit pattern of -1.
        QTest::newRow("language too large")
            << QByteArray("[Start]\nLanguage=99999999999\n") << -1 << flags({}) << none;
        QTest::newRow("language text") << QByteArray("[Start]\nLanguage=abc\n") << 0 << flags({}) << none;
        QTest::newRow("language 1") << QByteArray("[Start]\nLanguage=1\n") << 1 << flags({}) << none;
    }
    void storedText()
    {
        QFETCH(QByteArray, ini);
        ConfigManger *config = withStoredText(ini);
        QTEST(config->language(), "language");
        QTEST(config->eqLinks(), "eqLinks");
        QTEST(config->chLinks(), "chLinks");
    }

    void diagnosticSignal()
    {
        ConfigManger *config = ConfigManger::instance();
        QSignalSpy spy(config, &ConfigManger::diagnosticModeChanged);
        config->setDiagnosticMode(true);
        config->setDiagnosticMode(true);
        // The signal follows each call, not each change: setting true twice gives 2, setting false
        // twice brings it to 4.
        QCOMPARE(spy.count(), 2);
        QVERIFY(config->isDiagnosticMode());
        config->setDiagnosticMode(false);
        config->setDiagnosticMode(false);
        QCOMPARE(spy.count(), 4);
        QVERIFY(!config->isDiagnosticMode());
        QVERIFY(!restart()->isDiagnosticMode());
    }

    void firmwareTable_data()
    {
        QTest::addColumn<uint>("model");
        QTest::addColumn<bool>("supplyImage");
        QTest::addColumn<bool>("has");
        QTest::addColumn<QString>("path");
        QTest::addColumn<uint>("version");
        QTest::newRow("no entry") << 0x12345678u << false << false << QString() << 0u;
        QTest::newRow("no entry, image supplied") << 0x6800a202u << true << false << QString() << 0u;
        // Path and version come from the table entry alone; only hasFirmware depends on the image
        // being there. The version holds one byte per part: 0x02, 0x02 and 0x53, which is 83, as
        // in the file name.
        QTest::newRow("entry without image")
            << kModelWithImage << false << false << QString::fromLatin1(kImagePath) << 0x020253u;
        QTest::newRow("entry with image")
            << kModelWithImage << true << true << QString::fromLatin1(kImagePath) << 0x020253u;
    }
    void firmwareTable()
    {
        QFETCH(uint, model);
        QFETCH(bool, supplyImage);
        const bool builtIn = QFile::exists(QString::fromLatin1(kImagePath));
        // A build that has the image compiled in cannot show the case without it.
        if (!supplyImage && builtIn && model == kModelWithImage)
            QSKIP("this build carries the firmware image");
        if (supplyImage && !builtIn) {
            QByteArray image(1000, '\0');
            for (int i = 0; i < image.size(); ++i)
                image[i] = char(i * 7);
            // mid(1) drops the leading colon: the file is registered under the plain path and
            // opened with the colon in front.
            QVERIFY(TestResource::registerFiles({{QString::fromLatin1(kImagePath).mid(1), image}}));
            QFile file(QString::fromLatin1(kImagePath));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), image);
        }
        ConfigManger *config = ConfigManger::instance();
        QTEST(config->hasFirmware(model), "has");
        QTEST(config->firmwarePath(model), "path");
        QTEST(config->firmwareVersion(model), "version");
        TestResource::unregisterAll();
    }
};

DSP_TEST_MAIN(TstConfig)
#include "tst_config.moc"
