#pragma once

#include "dialog.h"

class ComboBox;
class QPushButton;

// Body of the scene picker: a list of the amplifier's scenes by name, the scene index as each
// item's data; "None" (-1) when there is nothing to list.
class SceneSelector : public DialogContent
{
    Q_OBJECT
public:
    static constexpr int kSceneSlots = 10;

    // `allScenes` lists every slot; otherwise only the scenes the amplifier holds.
    explicit SceneSelector(bool allScenes, QWidget *parent = nullptr);

    // The chosen scene 0..9, or -1 for "None" or no choice.
    int selectedScene() const;

    QSize contentSize() const override;

private slots:
    void doOkBtnClicked();
    void doCancelBtnClicked();

private:
    void layoutControls();
    void fillItems();

    ComboBox *box;
    QPushButton *okBtn;
    QPushButton *cancelBtn;
    bool allScenes;
};
