#pragma once

#include <QStringList>
#include <QWidget>

namespace Ui {
class SubMixPanel;
}

// Which mix gain step a device gain shows: 0 "OFF" when the mix is off, else 1..4.
int subGainIndex(bool subEnabled, float gain);
// The gain sent for a step; 0.0 for an index outside the list.
float subGainValue(int index);
// Mix source values listed for a main source: the other kind than the main source.
QList<int> subSourceValues(int mainSource);

// The sub-channel mix: a source list and a gain list under a painted "MIX SOURCE" caption.
class SubMixPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SubMixPanel(QWidget *parent = nullptr);
    ~SubMixPanel() override;

    void resizeContents();
    void syncLists();

public slots:
    void syncDisplay();

private slots:
    void doSrcIndexChanged(const QString &text);
    void doGainIndexChanged(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString sourceText(int value) const;

    Ui::SubMixPanel *ui;
};
