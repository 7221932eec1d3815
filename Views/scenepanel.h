#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace Ui {
class ScenePanel;
}

// A scene panel with numbered scene buttons in place of name fields. WRITE, READ and DELETE
// act on the checked scene button without asking first.
class ScenePanel : public QWidget
{
    Q_OBJECT
public:
    explicit ScenePanel(QWidget *parent = nullptr);
    ~ScenePanel() override;

    QButtonGroup *sceneGroup() const { return sceneButtons; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void doBtnClicked();
    void doPosBtnClicked(QAbstractButton *button);
    void syncDisplay();

private:
    void updateButtons();
    void resizeContents();
    void checkScene(int scene);

    Ui::ScenePanel *ui;
    QButtonGroup *sceneButtons;
};
