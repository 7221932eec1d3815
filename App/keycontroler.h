#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>

class QWidget;

// Spatial focus navigation: moves the focus to the nearest listed control in the direction of a
// key. Not installed by the program; it exists for whoever wants the spatial behaviour.
class KeyControler : public QObject
{
    Q_OBJECT
public:
    ~KeyControler() override;

    static KeyControler *instance(QObject *parent = nullptr);

    bool isFocusable(QWidget *w) const;
    bool eventFilter(QObject *obj, QEvent *event) override;
    // Moves the focus for `key` (Qt::Key_*); `w` is not used. False only when there is neither a
    // focused widget nor a main window to start from.
    bool moveFocus(QWidget *w, int key);

    // The ordering rule: whether the candidate at offset `dj` comes before the one at `di`.
    static bool comesBefore(int key, QPoint di, QPoint dj);
    // The selection rule: whether the candidate at offset `d` replaces the best one so far.
    static bool replacesBest(int key, QPoint d, QPoint best);
    // Whether a candidate at offset `d` lies in the key's direction.
    static bool inDirection(int key, QPoint d);
    // The centre of a widget on the screen, as the navigator measures it.
    static QPoint centreOf(QWidget *w);

private:
    explicit KeyControler(QObject *parent);

    QStringList classNames;
};
