#pragma once

#include "dspfacts.h"

#include <QList>
#include <QWidget>

class OutputChannel;
class QAbstractButton;
class QButtonGroup;
class QPushButton;

namespace Ui {
class EqSetupPanel;
}

// Two columns of channel buttons: X-EQ LINK chooses the EQ channel set (stored in the
// settings), DISPLAY chooses which channels' curves the graph shows.
class EqSetupPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kChannels = DspFacts::kChannelCount;

    explicit EqSetupPanel(QWidget *parent = nullptr);
    ~EqSetupPanel() override;

    const QList<QPushButton *> &linkButtons() const { return linkBtns; }
    const QList<QPushButton *> &displayButtons() const { return displayBtns; }
    // The separator between the two columns, as painted: x and the vertical span.
    QLine separator() const;

    void resizeContents();
    void retranslate();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doLinkBtnClicked(QAbstractButton *button);
    void doDisplayBtnClicked(QAbstractButton *button);
    void doEqChannelChanged();
    void doDevChanged();
    void doCurvesVisableChanged(const QList<bool> &visible);
    void doSelectedChannelChanged(OutputChannel *chn);

private:
    Ui::EqSetupPanel *ui;
    QList<QPushButton *> linkBtns;
    QButtonGroup *linkGroup;
    QList<QPushButton *> displayBtns;
    QButtonGroup *displayGroup;
};

// How many channel buttons show for a device's output count: 0..16.
int visibleChannelButtons(int outputCount);
