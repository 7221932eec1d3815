#pragma once

#include <QWidget>

class EqConfigPanel;
class QPushButton;
class eqwin;

// The response graph with the band editors under it, and the RESET EQ and BYPASS EQ buttons.
class EqChartPanel : public QWidget
{
    Q_OBJECT
public:
    explicit EqChartPanel(QWidget *parent = nullptr);

    eqwin *graph() const { return chart; }
    EqConfigPanel *configPanel() const { return editors; }
    QPushButton *resetButton() const { return resetBtn; }
    QPushButton *bypassButton() const { return bypassBtn; }

    void loadLanguage();
    void resizeContents();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doByPassBtnClicked();
    void doEqResetBtnClicked();

private:
    eqwin *chart;
    EqConfigPanel *editors;
    QPushButton *resetBtn;
    QPushButton *bypassBtn;
};
