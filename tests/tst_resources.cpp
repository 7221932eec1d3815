// The compiled-in artwork and translations, checked against what the program really names:
// image paths found in the sources and style sheets, and the translatable texts that lupdate
// finds in the sources (a reference list made at build time, outside the repository).
#include "testmain.h"

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// The image set of the program; nothing else belongs under ":/Resource/Image/".
QStringList listedImages()
{
    // The literal holds 54 names; the loops below add circular1 to circular4 and display1 to
    // display16, which gives the 74 that imageSetIsTheList checks.
    QStringList names = {
        "GRAPHICOFF", "GRAPHICON", "LinkOff", "LinkOn", "blackC", "blueC", "car", "pellam_logo",
        "chLong", "chMid", "chShort", "tolvo", "tolvoLogoOutlined", "tolvo_logo",
        "eqChnOff", "eqChnOn", "eqFunctionOff", "eqFunctionOn", "eqLinkOn", "greenC", "hornBigE",
        "hornBigM", "hornBigS", "hornSmallE", "hornSmallM", "hornSmallS", "logo", "maxWin",
        "kvn_logo", "minWin", "orangeC", "phase0", "phase180", "quickPresetOff", "quickPresetOn",
        "redC", "redHandle", "resetOff", "resetOn", "sceneChecked", "sceneChecked1",
        "sceneDefault", "sceneOff", "sceneOn", "smallOff", "smallOn", "sourceOff", "sourceOn",
        "square", "trackH", "trackV", "winClose", "writeOff", "writeOn"};
    for (int i = 1; i <= 4; ++i)
        names << QStringLiteral("circular%1").arg(i);
    for (int i = 1; i <= 16; ++i)
        names << QStringLiteral("display%1").arg(i);
    return names;
}

// Builds the single-slash form. namedImagePath_data compares these strings with the paths found in
// the sources as plain text, so both must be spelled alike.
QString imagePath(const QString &name)
{
    return QStringLiteral(":/Resource/Image/%1.png").arg(name);
}

QString readText(const QString &path)
{
    // A file that cannot be opened reads as empty text, so a scan of it simply finds no path.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every resource path of a PNG image written out in full in the sources and the compiled-in style
// sheets. Paths built at run time ("display%1") are covered by the image list itself.
QMap<QString, QString> namedImagePaths()
{
    // The character class has no '%', so "display%1.png" never matches, and no quote, blank or
    // bracket, so a match ends inside its own string literal or url().
    static const QRegularExpression pathRe(QStringLiteral(":/+[A-Za-z0-9_./-]+\\.png"));
    QMap<QString, QString> where; // path -> first file naming it
    // Collects into `where`, which it captures by reference, so one map gathers the matches of the
    // folders, main.cpp and the style sheets.
    auto scan = [&](const QString &text, const QString &file) {
        auto it = pathRe.globalMatch(text);
        while (it.hasNext()) {
            const QString path = it.next().captured();
            // A path named in several files keeps the file scanned first. That file name only
            // serves as the failure message in namedImagePath.
            if (!where.contains(path))
                where.insert(path, file);
        }
    };
    const QDir top(QStringLiteral(DSP_SOURCE_DIR));
    // The tests folder is not scanned, so a path written in a test does not count as one the
    // program names.
    for (const char *folder : {"Adapter", "Common", "Model", "Views", "Widgets"}) {
        QDirIterator it(top.filePath(QLatin1String(folder)), {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            scan(readText(file), top.relativeFilePath(file));
        }
    }
    scan(readText(top.filePath(QStringLiteral("main.cpp"))), QStringLiteral("main.cpp"));
    // The sheets are read through their resource paths, so the text checked is what was compiled
    // in, not a file on disk.
    for (const char *sheet : {":/Resource/qss/common.qss", ":/Resource/qss/panels.qss"})
        scan(readText(QLatin1String(sheet)), QLatin1String(sheet));
    return where;
}

// These three strings together are the key that QTranslator looks a text up by; the same source
// may need another translation in another context.
struct Message
{
    QString context;
    QString source;
    QString comment;
};

// The messages of lupdate's reference list.
QVector<Message> referenceMessages()
{
    // An unreadable reference list returns an empty vector. The callers turn that into a failure
    // by asking for more than 100 messages.
    QVector<Message> messages;
    QFile file(QStringLiteral(DSP_REFERENCE_TS));
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    // A name element sets the context for the messages after it, until the next name. So a name
    // "EqChartPanel" followed by a message with source "RESET EQ" yields {"EqChartPanel", "RESET
    // EQ", ""}. On malformed XML atEnd() turns true and the messages read so far are returned.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from empty strings so that the comment of the previous message cannot carry
            // over to one that has none.
            current = Message{context, QString(), QString()};
        } else if (xml.name() == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            current.comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            messages.append(current); // the last child lupdate writes for a message
        }
    }
    return messages;
}

// The %1..%9 a text carries, sorted: a translation must fill in the same values.
QStringList placeholders(const QString &text)
{
    // Repeated placeholders are kept, so "%1 %1" and "%1" differ, while "%1 of %2" and "%2: %1"
    // give the same sorted list. Word order may change in a translation, the set of values may
    // not.
    static const QRegularExpression re(QStringLiteral("%[1-9]"));
    QStringList found;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}

// isLetter() follows Unicode, so Chinese characters count as letters. "%1" or "15" has none and is
// skipped, "15s" has one, and an empty text gives false.
bool hasLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Texts that show as written in every language. The ones passed through tr() must stay out of the
// translations; the others are listed so that no one adds a translation the program would never ask
// for and think them covered.
const struct
{
    const char *context;
    const char *source;
} kExempt[] = {
    {"MenuBarPanel", "English"},
    {"MenuBarPanel", "中文"},
    {"MenuBarPanel", "OFF"},
    {"MenuBarPanel", "1s"},
    {"MenuBarPanel", "15s"},
    {"ChnParaSetPanel", "OFF"},
    {"ChnParaSetPanel", "6dB/oct"},
    {"ChnParaSetPanel", "48dB/oct"},
    {"ChnParaSetTitle", "Ms"},
    {"ChnParaSetTitle", "Cm"},
    {"ChnParaSetTitle", "Inch"},
    {"ChnParaSetTitle", "Link"}, // the form's text that the two link headings replace
    {"ChnParaSetTitle", "CH LINK"},
    {"ChnParaSetTitle", "DELAY LINK"},
    {"InputChWidget", "HIGH CH"},
};

bool isExempt(const Message &m)
{
    // Both context and source must match: "OFF" is exempt in the two contexts listed with it and
    // must be translated in any other. The source is decoded as UTF-8 because one entry is
    // Chinese; the contexts are plain ASCII.
    for (const auto &e : kExempt)
        if (m.context == QLatin1String(e.context) && m.source == QString::fromUtf8(e.source))
            return true;
    return false;
}

// The headings English changes; every other text shows in its source form.
const struct
{
    const char *context;
    const char *source;
    // The exact text English.qm must return, compared letter by letter, case included.
    const char *shown;
} kEnglish[] = {
    {"EqChartPanel", "BYPASS EQ", "Bypass EQ"},
    {"EqChartPanel", "RESET EQ", "Reset EQ"},
    {"EqSetupPanel", "DISPLAY", "Display"},
    {"EqSetupPanel", "X-EQ LINK", "X-EQ Link"},
    {"MasterVolPanel", "MASTER VOLUME", "Main Volume"},
    {"QuickFoctoryPanel", "GRAPHIC", "Graphic"},
    {"QuickFoctoryPanel", "PARAMETRIC", "Parametric"},
    {"SpakerLocatePanel", "SPEAKER LOCATION", "Speaker Location"},
};

QString translated(const QTranslator &tr, const Message &m)
{
    // The temporary byte arrays live until the end of this full expression, so the pointers stay
    // valid during the call. An empty result means that the translator has no entry, in which case
    // tr() would show the source.
    return tr.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData(),
                        m.comment.isEmpty() ? nullptr : m.comment.toUtf8().constData());
}

} // namespace

// Each test loads its own QTranslator and asks it directly, without installing it, so no language
// carries over from one test or data row to the next.
class TstResources : public QObject
{
    Q_OBJECT

private slots:
    void imageSetIsTheList()
    {
        QStringList found;
        // Without the Subdirectories flag only files directly in the folder are seen. Cutting the
        // prefix turns ":/Resource/Image/car.png" into "car.png".
        QDirIterator it(QStringLiteral(":/Resource/Image"), QDir::Files);
        while (it.hasNext())
            found << it.next().mid(int(strlen(":/Resource/Image/")));
        QStringList expected;
        for (const QString &name : listedImages())
            expected << name + QStringLiteral(".png");
        // 54 + 4 + 16. The sets below swallow a name listed twice, so only this count notices it;
        // it has to change along with listedImages().
        QCOMPARE(expected.size(), 74);
        found.sort();
        expected.sort();
        const QSet<QString> have(found.begin(), found.end());
        const QSet<QString> want(expected.begin(), expected.end());
        // Subtracting both ways separates a listed image that was not compiled in from a
        // compiled-in file nobody listed. Sorting again keeps the message stable, as a QSet has no
        // fixed order.
        QStringList missing = (want - have).values();
        QStringList extra = (have - want).values();
        missing.sort();
        extra.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(u' ')));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("not in the list: ") + extra.join(u' ')));
    }

    void listedImageDraws_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : listedImages())
            QTest::newRow(qPrintable(name)) << name;
    }
    void listedImageDraws()
    {
        QFETCH(QString, name);
        // The image is null when the resource is absent and also when its data cannot be decoded.
        const QImage image(imagePath(name));
        QVERIFY2(!image.isNull(), qPrintable(imagePath(name)));
        // Drawn, not an empty canvas: something in it is visible.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // The scan stops at the first pixel with an alpha above 0. An image without an alpha
        // channel converts to opaque pixels and passes at once.
        bool visible = false;
        for (int y = 0; y < argb.height() && !visible; ++y)
            for (int x = 0; x < argb.width() && !visible; ++x)
                visible = qAlpha(argb.pixel(x, y)) > 0;
        QVERIFY(visible);
    }

    void namedImagePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("listed");
        const QSet<QString> listed = [] {
            QSet<QString> s;
            for (const QString &name : listedImages())
                s.insert(imagePath(name));
            return s;
        }();
        const QMap<QString, QString> where = namedImagePaths();
        // If the scan found nothing, this row's empty path fails the first check of
        // namedImagePath, so a wrong source folder cannot pass unnoticed.
        if (where.isEmpty())
            QTest::newRow("no path found") << QString() << QString() << true;
        for (auto it = where.cbegin(); it != where.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key() << it.value() << listed.contains(it.key());
    }
    void namedImagePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(bool, listed);
        QVERIFY2(!path.isEmpty(), "no image path found in the sources or the style sheets");
        // Paths outside the list stay absent: the program draws nothing there.
        QVERIFY2(QImage(path).isNull() != listed, qPrintable(file));
    }

    void everyTextTranslated_data()
    {
        QTest::addColumn<QString>("language");
        // English has no row here, since it translates only the headings in kEnglish;
        // englishOverrides and englishChangesNothingElse check it.
        QTest::newRow("Chinese") << QStringLiteral("Chinese");
        QTest::newRow("German") << QStringLiteral("German");
    }
    void everyTextTranslated()
    {
        QFETCH(QString, language);
        const QVector<Message> messages = referenceMessages();
        // With an empty or truncated reference list the loop below would have little or nothing to
        // find and would pass; this stops it and prints the path of the list.
        QVERIFY2(messages.size() > 100, DSP_REFERENCE_TS);
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/Resource/language/%1.qm").arg(language)));
        QStringList missing;
        for (const Message &m : messages) {
            // Numbers and placeholders have nothing to translate.
            if (isExempt(m) || !hasLetter(m.source))
                continue;
            const QString text = translated(tr, m);
            // Missing is tested first, so an absent text is not reported as one that lost its
            // placeholders. A translation equal to its source is accepted.
            if (text.isEmpty())
                missing << m.context + QStringLiteral(": \"") + m.source + u'"';
            else if (placeholders(text) != placeholders(m.source))
                missing << m.context + QStringLiteral(": \"") + m.source + QStringLiteral("\" loses its placeholders");
        }
        // One line each: the failure message itself would be cut short.
        for (const QString &text : qAsConst(missing))
            qWarning().noquote() << "untranslated" << text;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 untranslated").arg(missing.size())));
    }

    void exemptTextsStay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        // Three languages by 15 entries give 45 rows, each with its own result.
        for (const char *language : {"English", "Chinese", "German"})
            for (const auto &e : kExempt)
                QTest::addRow("%s %s %s", language, e.context, e.source)
                    << QString::fromLatin1(language) << QString::fromLatin1(e.context)
                    << QString::fromUtf8(e.source);
    }
    void exemptTextsStay()
    {
        QFETCH(QString, language);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/Resource/language/%1.qm").arg(language)));
        // No entry at all is as good as an entry equal to the source, because the user sees the
        // same text either way.
        const QString shown = translated(tr, {context, source, QString()});
        QVERIFY2(shown.isEmpty() || shown == source, qPrintable(shown));
    }

    void englishOverrides_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        for (const auto &e : kEnglish)
            QTest::addRow("%s %s", e.context, e.source) << QString::fromLatin1(e.context)
                                                        << QString::fromLatin1(e.source)
                                                        << QString::fromLatin1(e.shown);
    }
    void englishOverrides()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/Resource/language/English.qm")));
        // QTEST compares with the "shown" column of the current row, which is why that column has
        // no QFETCH. A heading absent from English.qm comes back empty and fails.
        QTEST(translated(tr, {context, source, QString()}), "shown");
    }

    void englishChangesNothingElse()
    {
        const QVector<Message> messages = referenceMessages();
        QVERIFY2(messages.size() > 100, DSP_REFERENCE_TS);
        QTranslator tr;
        QVERIFY(tr.load(QStringLiteral(":/Resource/language/English.qm")));
        QStringList changed;
        for (const Message &m : messages) {
            // Messages matched here are left to englishOverrides. Context and source must both
            // match, so "DISPLAY" outside EqSetupPanel still has to stay unchanged.
            const bool override = std::any_of(std::begin(kEnglish), std::end(kEnglish), [&](const auto &e) {
                return m.context == QLatin1String(e.context) && m.source == QLatin1String(e.source);
            });
            const QString shown = translated(tr, m);
            if (!override && !shown.isEmpty() && shown != m.source)
                changed << m.context + QStringLiteral(": \"") + m.source + QStringLiteral("\" -> \"")
                               + shown + u'"';
        }
        for (const QString &text : qAsConst(changed))
            qWarning().noquote() << "changed" << text;
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("%1 changed").arg(changed.size())));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file
// rather than in a header.
DSP_TEST_MAIN(TstResources)
#include "tst_resources.moc"
