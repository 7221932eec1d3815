#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace Ui {
class LineEditScenePanel;
}

// The main window's scene panel: the amplifier's ten scene slots as name fields, with WRITE,
// READ and DELETE acting on the scene whose field holds (or last held) the focus.
class LineEditScenePanel : public QWidget
{
    Q_OBJECT
public:
    explicit LineEditScenePanel(QWidget *parent = nullptr);
    ~LineEditScenePanel() override;

    // Selects scene `index` (0..9); other indexes are ignored.
    void selectScene(int index);
    int currentSelection() const { return selectedScene; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void doBtnClicked();
    void doLineEditEnterPressed();
    void syncDisplay();
    void doFocusChanged(QWidget *old, QWidget *now);

private:
    void initStyleSheets();
    void updateButtons();
    void resizeContents();
    void readScene(int scene);
    // The first focus change's move into the current scene's field, once no mouse button is held.
    void takeFirstFocus();

    Ui::LineEditScenePanel *ui;
    QList<QLineEdit *> lineEdits;
    int selectedScene = 0;
    QString whiteTextStyle;
    QString greyTextStyle;
    QString offStyle;
    QString defaultStyle;
    QString checkedStyle;
    QString buttonStyle;
    bool firstFocus = true;
    // The first focus move is waiting for a release; while set, this panel filters the
    // application's events.
    bool waitingForRelease = false;
};
