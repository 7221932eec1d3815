#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// Moves the keyboard focus with the arrow, Tab and page keys between controls of the same class:
// Left/Right/Tab in reading order, Up/Down in column order. The controls are those that exist
// when the navigator is created; one that is destroyed later is forgotten, never reached.
class NewKeyControl : public QObject
{
    Q_OBJECT
public:
    ~NewKeyControl() override;

    static NewKeyControl *createInstance(QObject *parent);
    static NewKeyControl *instance();

    bool eventFilter(QObject *obj, QEvent *event) override;
    // True when the focus moved. `key` is Qt::Key_Right, Left, Up or Down.
    bool processkey(QWidget *w, int key);

    // Reading order and column order of the widgets' top-left corners on the screen.
    static bool rowLessThan(QWidget *a, QWidget *b);
    static bool columnLessThan(QWidget *a, QWidget *b);

private:
    explicit NewKeyControl(QObject *parent);

    using WidgetList = QList<QPointer<QWidget>>;
    QMap<QString, WidgetList> rowMap;
    QMap<QString, WidgetList> columnMap;
    QStringList unused;
};
