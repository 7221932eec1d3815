#pragma once

#include "dspfacts.h"

#include <QList>
#include <QWidget>

class EqConfigWidget;

namespace Ui {
class EqConfigPanel;
}

// The row of 31 band editors behind their label column, showing the selected channel.
class EqConfigPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBands = DspFacts::kEqBandCount;

    explicit EqConfigPanel(QWidget *parent = nullptr);
    ~EqConfigPanel() override;

    // Editor i edits band i.
    const QList<EqConfigWidget *> &editorList() const { return editors; }
    void loadLanguage();
    void resizeContents();

public slots:
    void syncDisplay();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::EqConfigPanel *ui;
    QList<EqConfigWidget *> editors;
};
