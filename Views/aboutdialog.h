#pragma once

#include "dialog.h"

class QLabel;
class QPushButton;

// Body of the "About" dialog: device, PC software and Bluetooth versions. At most one exists.
class AboutDialog : public DialogContent
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    // Builds and shows the dialog unless one is open; returns the open one's frame, or null.
    static Dialog *showDialog();
    static AboutDialog *current();

    QSize contentSize() const override;

public slots:
    void doOkBtnClicked();
    void updateVersion();
    void updateBtVersion();

private:
    QLabel *devVersionLabel;
    QLabel *pcVersionLabel;
    QLabel *btVersionLabel;
    QPushButton *okBtn;
};
