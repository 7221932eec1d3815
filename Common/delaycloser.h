#pragma once

#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>

// Used by a second instance: tells the user that the program already runs, then ends the
// event loop.
class DelayCloser : public QObject
{
    Q_OBJECT
public:
    explicit DelayCloser(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

private slots:
    void check()
    {
        QMessageBox::warning(nullptr, tr("Warning!!!"), tr("The program has been opened, please check!"),
                             QMessageBox::Ok);
        QCoreApplication::quit();
    }
};
