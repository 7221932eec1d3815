#pragma once

#include <QVector>
#include <QWidget>

namespace Ui {
class ChnParaSetTitle;
}

// Header row of the channel-parameter page: the column names over the channel-pair rows and the
// one delay-unit selector, which switches every channel's delay display at once.
class ChnParaSetTitle : public QWidget
{
    Q_OBJECT
public:
    explicit ChnParaSetTitle(QWidget *parent = nullptr);
    ~ChnParaSetTitle() override;

    void retranslate();
    // Left and right edges of the header cells, as last laid out or painted.
    QVector<int> columnEdges() const { return m_columnEdges; }

public slots:
    // Sets the display unit (0 ms, 1 cm, 2 inch) of all sixteen delay converters.
    static void doComboBoxActivated(int index);
    void syncDisplay();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void resizeContents();
    void rebuildColumnEdges();
    QList<QWidget *> cells() const;

    Ui::ChnParaSetTitle *ui;
    QVector<int> m_columnEdges;
};
