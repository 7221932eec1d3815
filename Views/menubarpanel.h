#pragma once

#include "dspfacts.h"

#include <QPointer>
#include <QRect>
#include <QVector>
#include <QWidget>

class QAction;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class SubMixPanel;

// Pure rules of the menu bar, kept free of widgets so they can be checked as tables.
namespace menubar {

constexpr int kSourceCount = 6;

// What the device says it offers, as the source buttons need it.
struct SourceCaps {
    int lowInputs = DspFacts::kInputCount;
    bool bt = false;
    bool spdif = false;
    bool dsd = false;
    bool usb = false;
    bool otg = false;
};

// Untranslated text of source button `id` (translated in the context "MenuBarPanel"); empty
// outside 0..5.
const char *sourceText(int id, const SourceCaps &caps);
// Whether source button `id` is shown.
bool sourceVisible(int id, const SourceCaps &caps);

// The painted "MAIN SOURCE" caption between the centres of the first and the last shown source
// buttons: the text box and the four lines (two down from the buttons, two towards the text).
struct Caption {
    QRect textBox;
    int left = 0;
    int right = 0;
    int top = 0;
    int lineY = 0;
};
Caption captionGeometry(const QRect &first, const QRect &last, double rx, double ry);

// The remote-delay value an entry text stands for: "Ns" is N seconds in ms, "OFF" 0; -1 for any
// other text.
int remoutMsFromText(const QString &text);
// Whether the entry `text` is ticked for the stored delay `ms`.
bool remoutChecked(const QString &text, int ms);

// The sub-mix source to switch to after the main source became `mainSource`, or -1 to leave it;
// `analog` and `digital` are the remembered sources of each kind and are updated from `sub`.
int followSubSource(int mainSource, int sub, int *analog, int *digital);

// At least two stored scenes: only then may the default scene be deleted.
bool canDeleteDefaultScene(const QVector<bool> &flags);

} // namespace menubar

// The top strip of the main panel: logo, main-source buttons, sub mix, connection indicator and
// the INPUT MIXER, SAVE FILE and SETTINGS commands.
class MenuBarPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MenuBarPanel(QWidget *parent = nullptr);
    ~MenuBarPanel() override;

    // Shared by every menu bar, built on first use and kept for the life of the process.
    static QMenu *saveFileMenu();
    static QMenu *settingsMenu();
    static QMenu *remoutMenu();

    void setContentEnabled(bool en);
    bool isContentEnabled() const { return contentEnabled; }
    void resizeContents();
    void syncRemoutChecks();

    QPushButton *sourceButton(int id) const;
    SubMixPanel *subMixPanel() const { return subMix; }
    QAction *saveFileAction(int index) const;
    QAction *settingsAction(int index) const;

private slots:
    void doSourceBtnClicked(int id);
    void doDspConnectStateChanged();
    void doMixerBtnClicked();
    void firmwareUpgrade();
    void remoteFirmwareUpgrade();
    void factoryReset();
    void loadDefaultScene();
    void saveAsDefaultScene();
    void delDefaultScene();
    void importScene();
    void exportScene();
    void importAllScene();
    void exportAllScene();
    void showNoiseGate();
    void showAbout();
    void updateVersion();
    void switchToEnglish();
    void switchToChinese();
    void switchToGerman();
    void loadLanguage();
    void _onRemoutMsClicked();
    void _onSaveFileMenuAboutToShow();

public slots:
    void syncDisplay();
    void downloadSubSrc();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillSaveFileMenu();
    void fillSettingsMenu();
    void setButtonTexts();
    void syncSourceFourAndOthers();
    void syncDeleteDefaultEnabled();

    QLabel *logo;
    QVector<QPushButton *> sourceBtns;
    QPushButton *connectBtn;
    QPushButton *mixerBtn;
    QPushButton *saveFileBtn;
    QPushButton *settingsBtn;
    SubMixPanel *subMix;
    QHBoxLayout *mainLayout;
    QHBoxLayout *rightLayout;
    QHBoxLayout *leftLayout;
    QButtonGroup *sourceGroup;
    // Point into the shared menus, which a language switch (of this or any other menu bar)
    // refills: guarded, so a later refresh never reaches an action that is gone.
    QVector<QPointer<QAction>> saveFileActions;
    QVector<QPointer<QAction>> settingsActions;
    int analogSubSrc = 0;
    int digitalSubSrc = 2;
    bool contentEnabled = true;
};
