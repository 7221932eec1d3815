#include "sysmanager.h"

#include "configmanger.h"
#include "datamanager.h"
#include "devmanager.h"
#include "dspdevice.h"
#include "hidwatcher.h"
#include "metatypes.h"
#include "qeventwaiter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QTranslator>

namespace {

const char *const kStyleSheets[] = {":/Resource/qss/common.qss", ":/Resource/qss/panels.qss"};
const char *const kLanguageFiles[] = {"English.qm", "Chinese.qm", "German.qm"};
constexpr int kLanguageCount = 3;
constexpr int kBaseFontPixels = 14;
const char kLatinFaceFile[] = ":/Resource/Font/RobotoCondensed-Regular.ttf";
const char kLatinFamily[] = "Roboto Condensed";
const char kCjkFamily[] = "WenQuanYi Micro Hei";

SysManager *g_instance = nullptr;
SysManager::WindowHooks g_windowHooks;
// Created on first use without a parent and never deleted: it must outlive every widget that
// might still translate during shutdown.
QTranslator *g_translator = nullptr;

QString baseFontFamily() { return QStringLiteral("微软雅黑"); }

} // namespace

QFont SysManager::appFont;
double SysManager::xRatio = 1.0;
double SysManager::yRatio = 1.0;
double SysManager::fontRatio = 1.0;
QString SysManager::languageDir = QStringLiteral(":/Resource/language/");

SysManager::SysManager(QObject *parent)
    : QObject(parent)
{
    g_instance = this;
    QEventWaiter::watchLastWindowClosed();
    registerMetaType();
    loadStyleSheet();
    initFont();

    // The device layer exists before the device objects, whose constructors connect to it.
    DevManager::createInstance();
    HidWatcher::createInstance();

    ConfigManger::createInstance(this);

    // Each device object tries to open its amplifier while it is built.
    DSPDevice::createDevices();

    DataManager::createInstance(this);

    if (g_windowHooks.showMainWindow)
        g_windowHooks.showMainWindow();
    // Collects the controls that exist now: those of the main window.
    if (g_windowHooks.createKeyNavigator)
        g_windowHooks.createKeyNavigator(this);

    // After the window is shown, so the start-up language reaches the views by the same event
    // as every later switch.
    loadLanguage();

    restoreEqChannels();
}

SysManager::~SysManager()
{
    if (g_instance == this)
        g_instance = nullptr;
}

SysManager *SysManager::instance() { return g_instance; }

void SysManager::restoreEqChannels()
{
    DataManager *model = DataManager::instance();
    const ConfigManger *config = ConfigManger::instance();
    if (!model || !config)
        return;
    const QList<bool> flags = config->eqLinks();
    QList<OutputChannel *> set;
    for (int i = 0; i < flags.size(); ++i) {
        if (flags.at(i) && model->channel(i))
            set << model->channel(i);
    }
    // A first start edits channel 0 alone.
    if (set.isEmpty())
        set << model->channel(0);
    model->setEQChannels(set);
    // Moves that channel to the end of the set. Channel 0 is selected from the model's start,
    // so selecting it again would tell the views nothing: they hear of it all the same.
    if (model->selectedChannel() == set.first())
        model->announceSelection();
    else
        model->setSelectedChannel(set.first());
}

void SysManager::setWindowHooks(const WindowHooks &hooks) { g_windowHooks = hooks; }

void SysManager::showMainWindows()
{
    if (g_windowHooks.raiseMainWindow)
        g_windowHooks.raiseMainWindow();
}

void SysManager::registerMetaType() { registerDeviceMetaTypes(); }

QString SysManager::joinStyleSheets(const QStringList &paths)
{
    QString joined;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        joined += QString::fromUtf8(bytes);
    }
    return joined;
}

void SysManager::loadStyleSheet()
{
    QStringList paths;
    for (const char *path : kStyleSheets)
        paths << QString::fromLatin1(path);
    qApp->setStyleSheet(joinStyleSheets(paths));
}

void SysManager::initFont()
{
    // Compiled in, so every installation has it; registered once per process.
    static const int latinFace = QFontDatabase::addApplicationFont(QLatin1String(kLatinFaceFile));
    Q_UNUSED(latinFace)
    // The family name is what the design uses; on Linux it is mapped to installed faces. The
    // CJK font's Latin letters are wide enough to cut short texts in the fixed-size boxes, so
    // a narrow Latin face comes first and the CJK font renders what that face lacks.
    QFont::removeSubstitutions(baseFontFamily());
    QFont::insertSubstitutions(baseFontFamily(), {QLatin1String(kLatinFamily), QLatin1String(kCjkFamily)});
    appFont = QFont(baseFontFamily());
    appFont.setPixelSize(kBaseFontPixels);
}

void SysManager::setWindowRatio(double x, double y, double f)
{
    if (x == xRatio && y == yRatio && f == fontRatio)
        return;
    xRatio = x;
    yRatio = y;
    fontRatio = f;
    emit windowRatioChanged();
}

void SysManager::setLanguage(int language)
{
    if (ConfigManger *config = ConfigManger::instance())
        config->setLanguage(language);
    loadLanguage();
}

void SysManager::loadLanguage()
{
    if (!g_translator)
        g_translator = new QTranslator;

    const ConfigManger *config = ConfigManger::instance();
    const int language = config ? config->language() : 0;
    const bool known = language >= 0 && language < kLanguageCount;

    // A failed load leaves the translator empty; the source texts then show.
    (void)g_translator->load(languageDir + QLatin1String(kLanguageFiles[known ? language : 0]));

    // Taken out first so a repeated install never leaves the translator in Qt's list twice.
    QCoreApplication::removeTranslator(g_translator);
    if (!known)
        return;
    QCoreApplication::installTranslator(g_translator);
    if (g_translator->isEmpty()) {
        // Qt sends no language change for an empty translator; without one, views would keep
        // the previous language's texts.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
}
