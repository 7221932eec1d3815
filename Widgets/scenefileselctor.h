#pragma once

#include "dialog.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Body of the scene-file picker: one row per scene slot (number, path, "Look up ..."), all ten
// or the one row of `sceneIndex`. The path fields are filled only through the file dialogs.
class SceneFileSelctor : public DialogContent
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 10;

    // `sceneIndex` 0..9 shows that row only; -1 shows all ten and the multi-file button.
    SceneFileSelctor(int sceneIndex, QWidget *parent = nullptr);

    // (row, record) for each row, in row order, whose file still reads as a valid scene file
    // with a stored index 0..9.
    QList<QPair<int, QByteArray>> selectedScenes() const;

    // (stored scene index, record) of a scene file of the current device's family; (-1, empty)
    // when the file cannot be read, is too short, or is not such a file.
    static QPair<int, QByteArray> readSceneFile(const QString &path);

    QSize contentSize() const override;

    // The path shown in a row (empty outside 0..9), for the callers' and the tests' eyes.
    QString rowPath(int row) const;

private slots:
    void doSelBtnClicked();
    void doOkBtnClicked();
    void doCancelBtnClicked();
    void doLookupBtnClicked();

private:
    struct Row {
        QLabel *label = nullptr;
        QPushButton *lookupBtn = nullptr;
        QLineEdit *pathEdit = nullptr;
    };

    void layoutRows();
    QString fileFilter() const;

    QList<Row> rows;
    QPushButton *selBtn;
    QPushButton *okBtn;
    QPushButton *cancelBtn;
    int sceneIndex;
};
