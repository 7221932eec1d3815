#pragma once

#include "dialog.h"

namespace Ui {
class NoiseSetView;
}

// Body of the "Noise Gate" dialog: the gate switch, its threshold level and trigger time.
class NoiseSetView : public DialogContent
{
    Q_OBJECT
public:
    explicit NoiseSetView(QWidget *parent = nullptr);
    ~NoiseSetView() override;

    // A new dialog each time; it deletes itself when closed. Returns it.
    static Dialog *showDialog();

    QSize contentSize() const override;

public slots:
    void syncDisplay();

private slots:
    void doNoiseBtnClicked(bool isChecked);
    void doNoiseDelayMsChanged(double ms);
    void doNoiseThresholdChaned(double ms);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void resizeContents();

    Ui::NoiseSetView *ui;
};
