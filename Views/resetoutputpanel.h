#pragma once

#include <QWidget>

namespace Ui {
class ResetOutputPanel;
}

// The Q written for a filter family item (0 BUTTER, 1 BESSEL, 2 LINKWITZ; others BUTTER).
qreal filterFamilyQ(int index);
// The item a stored Q reads as; -1 for 0.74 or more, where the list keeps its selection.
int filterFamilyIndex(qreal q);

// The filter families of the selected channel's low-pass and high-pass filters.
class ResetOutputPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ResetOutputPanel(QWidget *parent = nullptr);
    ~ResetOutputPanel() override;

public slots:
    void syncDisplay();

private slots:
    void doLpComboBoxChanged(int index);
    void doHpComboBoxChanged(int index);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadTexts();
    void resizeContents();

    Ui::ResetOutputPanel *ui;
};
