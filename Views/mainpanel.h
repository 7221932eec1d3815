#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>

#include <array>

class MainWindow;
class QScrollArea;

// The panels of the main screen, each with its place in the layout.
namespace mainlayout {

enum Role {
    MenuBar,
    SceneName,
    MasterVol,
    OutputFilter,
    SpeakerLocate,
    QuickPreset,
    Channels, // the scroll area that holds the channel page
    EqChart,
    EqSetup,
    RoleCount
};

using Rects = std::array<QRect, RoleCount>;

// Where each panel goes in a main panel `width` pixels wide at the window ratios rx and ry:
// design sizes and offsets times the ratios, truncated, chained from the inclusive right and
// bottom edges of the panels placed before.
Rects layout(int width, double rx, double ry);

} // namespace mainlayout

// Content of the main window: creates every panel of the main screen and places them absolutely.
class MainPanel : public QFrame
{
    Q_OBJECT
public:
    ~MainPanel() override;

    // Creates the panel and its window on the first call; every call sizes the window to the
    // design size and shows it.
    static void showMainWindow();
    // The one main panel, null before showMainWindow().
    static MainPanel *instance();

    MainWindow *mainWindow() const;
    // The panel in `role`, null while its class does not exist yet.
    QWidget *panel(mainlayout::Role role) const;
    QScrollArea *scrollArea() const;

    // What the window lets the user do. Free: no amplifier is open, edits stay in the program
    // (as with no amplifier at all). Loading: an amplifier is open and its record is not yet
    // loaded and checked (before its information, during a load or reload, after one that
    // failed): the editing controls are disabled. Mismatch: it failed the compatibility test.
    // Ready: it is loaded and passed.
    enum class Access { Free, Loading, Mismatch, Ready };
    Access access() const;

public slots:
    void resizeContents();
    void syncDisplay();
    void enChanged(bool en);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit MainPanel(QWidget *parent = nullptr);

    // Enables the panels for the access the window has now; on an amplifier's arrival says that
    // it loads, and gives the keyboard focus back once the load is over.
    void applyAccess();

    MainWindow *frameWindow = nullptr;
    // The last compatibility test's result; it is the open amplifier's once that amplifier's
    // information is in, which is when the test runs.
    bool compatible = true;
    Access shownAccess = Access::Free;
    // The control that had the keyboard when the load disabled it, to have it back after.
    QPointer<QWidget> focusBeforeLoad;
    std::array<QWidget *, mainlayout::RoleCount> panels{};
    QWidget *channelPage = nullptr;
    QScrollArea *area = nullptr;
};
