#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace Ui {
class QuickFoctoryPanel;
}

// The quick factory presets, the reset of every output and the PARAMETRIC/GRAPHIC EQ switch.
class QuickFoctoryPanel : public QWidget
{
    Q_OBJECT
public:
    explicit QuickFoctoryPanel(QWidget *parent = nullptr);
    ~QuickFoctoryPanel() override;

public slots:
    void syncDisplay();
    void doParamBtnClicked(bool checked);
    void doResetAllClicked(bool checked);
    void doButtonClicked(bool checked);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadTexts();
    void resizeContents();

    Ui::QuickFoctoryPanel *ui;
    QList<QPushButton *> presetButtons;
};
