#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;

// Adds a typed key to the diagnostic-word buffer. Returns 1 when the buffer now holds the word
// that switches the diagnostic mode on, -1 when it holds the letter that switches it off (the
// buffer is emptied in both cases), 0 otherwise; a full buffer starts again empty.
int diagnosticWordStep(QString &buffer, int key);

// Title bar of the frameless windows: a title, the diagnostic indicator, and the minimise,
// maximise and close buttons; dragging it moves the window.
class WndTitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit WndTitleBar(QWidget *parent = nullptr);

    void setSubWindow(bool sub);
    bool isSubWindow() const { return subWindow; }
    void setDiagnosticShown(bool on);
    void setTitle(const QString &text);
    void setTitleColor(const QColor &color);
    void setBackgroundColor(const QColor &color);

    // What ends the program when the user leaves it. Tests replace it to see the decision
    // without ending their own event loop.
    using QuitFunction = void (*)();
    static QuitFunction quitFunction;

signals:
    void closeWin();

public slots:
    void resizeContents();
    // The close button: closes a sub-window; on the main window asks about an unsaved scene
    // first and quits unless the user chose to stay.
    void closeWindow();
    void maximizeWindow();
    void minimizeWindow();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // True when the program may end now: nothing unsaved, saved to a scene, or the user agreed
    // to lose it.
    bool _mayQuit();

    QPoint pressPos;
    QLabel *titleLabel;
    QLabel *statusLabel;
    QPushButton *minBtn;
    QPushButton *maxBtn;
    QPushButton *closeBtn;
    bool subWindow = false;
};

// Frameless top-level window: its title bar above a content widget. The main window reports its
// size as the window ratios, runs the device compatibility test and watches typed letters for the
// diagnostic word; sub-windows (router, mixer grid) reuse it without those duties' side effects.
class MainWindow : public QFrame
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *content, QWidget *parent = nullptr);

    void setSubWindow(bool sub);
    bool isSubWindow() const { return subWindow; }
    void setTitle(const QString &text);
    void setTitleBarColor(const QColor &color);
    void setTitleColor(const QColor &color);

    QWidget *contentWidget() const { return content; }
    // Places the content below the title bar once, when the window was built without one. A
    // content built as the window's child from the start is styled once, not again on moving in.
    void setContent(QWidget *widget);
    WndTitleBar *titleBar() const { return bar; }
    // The window size that shows `content` whole below the title bar as high as it is now.
    QSize sizeForContent(const QSize &content) const;

signals:
    void enCenterWidget(bool en);

public slots:
    // The device compatibility test.
    void updateVersion();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *content;
    WndTitleBar *bar;
    bool subWindow = false;
    QString typed;
};
