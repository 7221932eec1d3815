#pragma once

#include <QFrame>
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

public slots:
    void resizeContents();
    void syncDisplay();
    void enChanged(bool en);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit MainPanel(QWidget *parent = nullptr);

    MainWindow *frameWindow = nullptr;
    std::array<QWidget *, mainlayout::RoleCount> panels{};
    QWidget *channelPage = nullptr;
    QScrollArea *area = nullptr;
};
