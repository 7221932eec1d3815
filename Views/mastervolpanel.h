#pragma once

#include <QWidget>

namespace Ui {
class MasterVolPanel;
}

// The master volume: a vertical slider in tenths of a dB, a spin box in dB and a mute button.
class MasterVolPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MasterVolPanel(QWidget *parent = nullptr);
    ~MasterVolPanel() override;

public slots:
    void doVolSpinValueChanged(double value);
    void doSliderValueChanged(int value);
    void doMuteBtnClicked(bool checked);
    void syncDisplay();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyVolume(double dB);
    void resizeContents();

    Ui::MasterVolPanel *ui;
};
