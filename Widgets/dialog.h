#pragma once

#include <QDialog>
#include <QFrame>
#include <QPoint>
#include <QSize>

class QLabel;
class QPushButton;

// Body of a Dialog: supplies the controls, its design size and whether the dialog may close.
class DialogContent : public QFrame
{
    Q_OBJECT
public:
    explicit DialogContent(QWidget *parent = nullptr);

    // May the surrounding dialog close now.
    virtual bool canClose();
    // Design size of the whole dialog, title strip included, before scaling.
    virtual QSize contentSize() const;

signals:
    // 0 asks for OK/YES, 1 for Cancel/NO/close.
    void closeRequest(int r);
    // canClose() may have changed.
    void stateChanged();
};

// Frameless, application-modal window around a DialogContent: title strip with a close
// button, dragging by the title, fixed size from the body's design size and the window
// ratios. Results are 0 for OK/YES and 1 for everything else; QDialog's own
// Accepted/Rejected values never reach a caller.
class Dialog : public QDialog
{
    Q_OBJECT
public:
    Dialog(DialogContent *content, const QString &title, QWidget *parent = nullptr);
    ~Dialog() override;

    void setTitle(const QString &title);
    void setTitleAlignment(Qt::Alignment alignment);

    DialogContent *contentWidget() const;
    // True while exec() runs on this dialog.
    bool isRunning() const;

    // Returns 1 when the dialog is destroyed before it was closed.
    int exec() override;
    void done(int r) override;
    // Escape and the window system's close request end up here: the same as the close button.
    void reject() override;
    void accept() override;
    void setVisible(bool visible) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void closeDialog(int r);
    void closeDialog();
    void syncState();

private:
    void stayAboveActiveWindow();

    QPoint pressPos;
    DialogContent *content;
    QLabel *titleLabel;
    QPushButton *closeBtn;
    // The result slot of a running exec(); done() fills it so it survives the dialog.
    int *runResult = nullptr;
};
