#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Brings the system up in a fixed order and keeps the process-wide presentation state:
// the window ratios every view scales by, the base font, the style sheet and the one translator.
class SysManager : public QObject
{
    Q_OBJECT
public:
    explicit SysManager(QObject *parent = nullptr);
    ~SysManager() override;

    static SysManager *instance();

    // The steps of start-up that need the windows, which live above the model: build and show
    // the main window (step 10), make the keyboard navigator over the controls that exist then
    // (step 11, the SysManager as its parent), and show the main window again. The program's
    // main installs them before it makes the SysManager; a hook left empty does nothing.
    struct WindowHooks
    {
        std::function<void()> showMainWindow;
        std::function<void(SysManager *)> createKeyNavigator;
        std::function<void()> raiseMainWindow;
    };
    static void setWindowHooks(const WindowHooks &hooks);

    // Base font; views copy it and set their own pixel size scaled by fontRatio.
    static QFont appFont;
    // Window width / 1244, height / 860, and the smaller of the two. 1.0 until the main window
    // reports its size.
    static double xRatio;
    static double yRatio;
    static double fontRatio;

    // Design size to pixels on each axis, truncated toward zero.
    static int sx(double designSize) { return int(designSize * xRatio); }
    static int sy(double designSize) { return int(designSize * yRatio); }
    // Font pixel size; never below 1 (Qt refuses a pixel size of 0).
    static int sf(double designPixels) { return qMax(1, int(designPixels * fontRatio)); }

    static void registerMetaType();
    static void loadStyleSheet();
    static void initFont();
    // The style sheets at `paths`, each read up to its first NUL, joined without separator;
    // a file that cannot be opened is left out.
    static QString joinStyleSheets(const QStringList &paths);

    // Where the compiled translations are read from. Only tests point it elsewhere.
    static QString languageDir;

    // Start-up's last step: the EQ channel set from the stored "eqLink" flags, its first
    // channel selected (channel 0 alone when no flag is set).
    static void restoreEqChannels();

    void setWindowRatio(double x, double y, double f);
    void setLanguage(int language);
    void loadLanguage();

signals:
    void windowRatioChanged();

private slots:
    void showMainWindows();
};
