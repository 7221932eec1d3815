#pragma once

#include <QWidget>

namespace Ui {
class InputMixWidget;
}

// One cell of the input-to-output mixer: an input's level on an output (a slider position
// 0..100) with an ON/OFF button. It remembers, per input source mode, the level to return to when
// switched on again, and reports the user's changes; its view talks to the model.
class InputMixWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSourceModes = 6;
    // Where a cell starts in source modes 2 and above (modes 0 and 1 start fully open).
    static constexpr int kDefaultLevel = 63;

    explicit InputMixWidget(QWidget *parent = nullptr);
    ~InputMixWidget() override;

    void setChn(int inChn, int outChn);
    int inChn() const { return m_inChn; }
    int outChn() const { return m_outChn; }

    void setEnableState(bool enabled);
    bool enableState() const;

    void setSliderValue(int value);
    int sliderValue() const;

    // The level of the source mode the model reports now.
    void setSourceLevel(int level);
    int sourceLevel() const;

signals:
    void sliderChanged(int v);
    void enableChanged(bool en);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doEnableChanged(bool en);
    void doSliderValueChanged(int v);

private:
    void showState(bool enabled);

    Ui::InputMixWidget *ui;
    int m_inChn = 0;
    int m_outChn = 0;
    int m_levels[kSourceModes];
};
