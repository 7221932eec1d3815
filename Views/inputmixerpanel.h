/*
 * Declares the mixer window's single panel, which its static functions create and show, and whose
 * slots carry user changes to the data manager and refresh the widgets. The constructor is
 * private, so createWindow or showWindow has to come first; until then instance returns null.
 */
#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>

class ComboBox;
class InputChWidget;
class InputMixWidget;
class MainWindow;
class QLabel;

// A 16 x 16 mixer window with an ON/OFF header per input row and a footer per output column.
class InputMixerPanel : public QWidget
{
    Q_OBJECT
public:
    static InputMixerPanel *createWindow();
    static void showWindow();
    static InputMixerPanel *instance();

    // Hides QWidget::window() and returns the frame around the panel, which is null until
    // createWindow has set it.
    MainWindow *window() const { return frameWindow; }
    InputMixWidget *cell(int inChn, int outChn) const;
    // value() gives null for an index outside the list, so callers must check.
    InputChWidget *rowHeader(int inChn) const { return inputWidgets.value(inChn); }
    QWidget *footer(int outChn) const { return footers.value(outChn); }
    QLabel *speakerLabel(int outChn) const { return speakerLabels.value(outChn); }
    ComboBox *sourceSelector() const { return sourceBox; }

    void loadLanguage();
    void resizeContents();

public slots:
    void doCHEnableBtnClicked(bool on);
    void doEnableBtnClicked(bool on);
    void doVolumeChaned(int level);
    void syncDisplay();
    void doDspParamLoad();
    void closeWin();
    void reload();
    void doSourceBoxChanged(int src);
    void updateVersion();
    void doTest();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit InputMixerPanel(QWidget *parent = nullptr);
    void fillSourceBox(bool auxName);

    // Row by row: the cell of input i and output o is at i * kMaxChannels + o.
    QList<InputMixWidget *> cells;
    QList<InputChWidget *> inputWidgets;
    QList<QLabel *> chnLabels;
    QList<QLabel *> speakerLabels;
    QList<QWidget *> footers;
    ComboBox *sourceBox;
    QTimer testTimer;
    MainWindow *frameWindow = nullptr;
};
