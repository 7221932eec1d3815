#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// Moves the keyboard focus with the arrow, Tab and page keys between controls of the same class:
// Left/Right/Tab in reading order, Up/Down in column order. The controls are those that exist
// when the navigator is created; one that is destroyed later is forgotten, never reached. They are
// put in order once, at the first key, when the shown window's layouts have placed them.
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

    // Reading order and column order of the widgets' top-left corners on the screen; the content
    // of a scroll area counts as one block at the area's place, whatever its scroll position.
    static bool rowLessThan(QWidget *a, QWidget *b);
    static bool columnLessThan(QWidget *a, QWidget *b);

private:
    explicit NewKeyControl(QObject *parent);
    void sortLists();

    using WidgetList = QList<QPointer<QWidget>>;
    QMap<QString, WidgetList> rowMap;
    QMap<QString, WidgetList> columnMap;
    QStringList unused;
    bool sorted = false;
};
