#pragma once

#include <QList>
#include <QWidget>

class ComboBox;
class InputMixWidget;
class MainWindow;
class OutputChannel;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// Row labels of the router grid and the input source selector under them.
class RouterInputSelPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RouterInputSelPanel(QWidget *parent = nullptr);

    void loadLanguage();
    void updateRows();
    void syncDisplay();
    // 0: row `inChn` orange, the others white; 1: all white; other values change nothing.
    void highlightInput(int lightType, int inChn);
    void resizeContents();

    QLabel *inputLabel(int row) const { return inputLabels.value(row); }
    ComboBox *sourceSelector() const { return sourceBox; }

public slots:
    void doSourceBoxChanged(int src);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLabel *> inputLabels;
    ComboBox *sourceBox;
    QVBoxLayout *mainLayout;
};

// The output channel labels above the grid.
class RouterOutputSelPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RouterOutputSelPanel(QWidget *parent = nullptr);

    void loadLanguage();
    void updateOutputs();
    void resizeContents();

    QLabel *chnLabel(int chn) const { return chnLabels.value(chn); }

private slots:
    void _onSelectedChannelChanged(OutputChannel *chn);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLabel *> chnLabels;
    QHBoxLayout *mainLayout;
};

// The grid of mixer cells, one row per input and one column per output, with the speaker type
// of each output under its column.
class RouterMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RouterMainWidget(QWidget *parent = nullptr);

    void updateSpeakerLabels();
    void refreshCells();
    void updateDeviceCells();
    void resizeContents();

    InputMixWidget *cell(int inChn, int outChn) const;
    QLabel *speakerLabel(int chn) const { return speakerLabels.value(chn); }

signals:
    void levChanged(int lightType, int nInChnId);

public slots:
    void syncDisplay();

private slots:
    void _onAnaLevelChanged(int level);
    void _onAnaEnableChanged(bool on);
    void _onInputVolChanged(int outChn, int inChn, int src);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<InputMixWidget *> cells;
    QList<QHBoxLayout *> rowLayouts;
    QList<QLabel *> speakerLabels;
    QHBoxLayout *labelLayout;
    QVBoxLayout *mainLayout;
};

// Content of the input router window: which inputs feed each output and at which level.
class RouterPanel : public QWidget
{
    Q_OBJECT
public:
    // Builds the window on first use and shows it; the same panel every time.
    static void showWindow();
    static RouterPanel *instance();
    MainWindow *window() const { return frameWindow; }

    void loadLanguage();
    void resizeContents();

    RouterInputSelPanel *inputSelPanel() const { return inputPanel; }
    RouterOutputSelPanel *outputSelPanel() const { return outputPanel; }
    RouterMainWidget *grid() const { return mainWidget; }
    QScrollArea *gridArea() const { return mainArea; }

public slots:
    void onEnableInputChanged(int inChn);
    void syncDisplay();

private slots:
    void _onDevChanged();
    void _onLevChanged(int lightType, int inChn);
    void _onMainScrollAreaVChanged(int value);
    void _onMainScrollAreaHChanged(int value);
    void _onSourceChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RouterPanel(QWidget *parent = nullptr);
    void fitWindow();

    MainWindow *frameWindow = nullptr;
    QLabel *cornerLabel;
    QScrollArea *inputArea;
    RouterInputSelPanel *inputPanel;
    QScrollArea *outputArea;
    RouterOutputSelPanel *outputPanel;
    QScrollArea *mainArea;
    RouterMainWidget *mainWidget;
};
