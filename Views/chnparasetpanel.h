#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace Ui {
class ChnParaSetPanel;
}

// One row of the channel-parameter page: channel 2n on the upper line and 2n+1 on the lower one,
// with volume, mute, phase, crossovers, speaker type, delay and the delay link group of each.
// The pair-link button makes volume, phase and crossover edits of one line act on the other.
class ChnParaSetPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ChnParaSetPanel(QWidget *parent = nullptr);
    ~ChnParaSetPanel() override;

    // Binds the row to channels 2n and 2n+1; n outside 0..7 changes nothing.
    void setChannelPair(int n);
    int channelPair() const { return pairIndex; }
    // Link-group delay changes (in the current display unit) for the upper and lower channel.
    void addLinkedDelay(float first, float second);
    void setDspInfoState(int which, bool bitClear);
    // Position of a speaker type in the speaker boxes, or the list's length when it is absent.
    int speakerIndex(int type) const;
    void retranslate();

public slots:
    void syncDisplay();

signals:
    void pilotChanged(int chnId, int idx);
    void delayChanged(int chnId, int feature, float delay);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doPilotChanged(int chnId, int idx);
    void doPhaseClicked(bool checked);
    void doVolChanged(float delta);
    void doDelayChanged(float delta);
    void doChSelBtnClicked(bool on);
    void doHpfFreqChanged(double value);
    void doLpfFreqChanged(double value);
    void doHpfSlopeChanged(int index);
    void doLpfSlopeChanged(int index);
    void doCurrSpeakerChanged(int index);
    void doSpeakerChanged();
    void doEqParamChanged();

private:
    void resizeContents();
    void fillSpeakerNames();
    void syncCrossovers();
    void syncSpeakers();
    // Makes the EQ set what a crossover edit of `line` (0 upper, 1 lower) acts on.
    void prepareCrossoverEdit(int line);
    void spreadDelay(int line, float change);
    int lineOf(const QObject *sender, const QWidget *upper) const;
    int channelOf(int line) const { return 2 * pairIndex + line; }

    Ui::ChnParaSetPanel *ui;
    int pairIndex = 0;
    QStringList speakerNames;
    QList<int> speakerTypes;
};
