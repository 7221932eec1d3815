#pragma once

#include <QWidget>

namespace Ui {
class InputChWidget;
}

// Header of one input row of the mixer: the input's name after the current source.
class InputChWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InputChWidget(QWidget *parent = nullptr);
    ~InputChWidget() override;

    void setInChn(int inChn);
    int inChn() const { return m_inChn; }

    void setEnableState(bool enabled);
    void loadLanguage();

    // The label of input `inChn` (0-based) in a source mode: HIGH-IN3, AUX LCH, BT RCH, ...;
    // empty for the modes that have none.
    static QString sourceLabel(int sourceMode, int inChn, int lowInputCount, bool dsd, bool usb);

signals:
    void enableChanged(bool en);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doEnableChanged(bool en);
    void doSourceChanged();

private:
    Ui::InputChWidget *ui;
    int m_inChn = 0;
};
