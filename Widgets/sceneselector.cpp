/*
 * Offers a drop-down of scenes and tells which one was picked. The constructor lays out the
 * controls and then fills the list once, from the model's flags and the current device's scene
 * names. Each entry carries its scene index as item data, and selectedScene() reads it back from
 * there. OK and Cancel emit closeRequest with 0 and 1.
 */
#include "sceneselector.h"

#include "combobox.h"
#include "datamanager.h"
#include "dspdevice.h"
#include "sysmanager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFontPixels = 12;
constexpr int kBoxWidth = 110;
constexpr int kControlHeight = 20;
constexpr int kButtonWidth = 80;
constexpr int kMargin = 9;
constexpr int kWidth = 280;
constexpr int kHeight = 150;

} // namespace

SceneSelector::SceneSelector(bool allScenes, QWidget *parent)
    : DialogContent(parent)
    , box(new ComboBox(nullptr))
    , okBtn(new QPushButton(tr("OK")))
    , cancelBtn(new QPushButton(tr("Cancel")))
    , allScenes(allScenes)
{
    auto *grid = new QGridLayout;
    grid->addWidget(box, 1, 1);
    // Equal stretch in the empty rows and columns around cell (1, 1) keeps the box centred.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->addLayout(grid, 1);
    column->addLayout(buttons);

    connect(okBtn, &QPushButton::clicked, this, &SceneSelector::doOkBtnClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &SceneSelector::doCancelBtnClicked);

    layoutControls();
    fillItems();
}

void SceneSelector::layoutControls()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPixels));
    box->applyFont(font);
    okBtn->setFont(font);
    cancelBtn->setFont(font);
    box->setMinimumSize(SysManager::sx(kBoxWidth), SysManager::sy(kControlHeight));
    for (QPushButton *button : {okBtn, cancelBtn})
        button->setMinimumSize(SysManager::sx(kButtonWidth), SysManager::sy(kControlHeight));
    layout()->setContentsMargins(SysManager::sx(kMargin), SysManager::sy(kMargin), SysManager::sx(kMargin),
                                 SysManager::sy(kMargin));
}

void SceneSelector::fillItems()
{
    const DataManager *model = DataManager::instance();
    const DSPDevice *dev = DSPDevice::currentDevice();
    // Without a model there are no flags, so the list gets only the "None" entry, even with
    // allScenes set.
    const QVector<bool> flags = model ? model->sceneFlags() : QVector<bool>();
    // The amplifier's count of flags is not trusted beyond the ten slotCount there are.
    const int slotCount = qMin(flags.size(), kSceneSlots);
    for (int w = 0; w < slotCount; ++w) {
        // An entry's position can differ from its scene index. With allScenes off and flags set
        // only at 2 and 5, entry 0 carries 2 and entry 1 carries 5, so the data must be read and
        // not the position.
        if (allScenes || flags.at(w))
            box->addItem(dev ? dev->sceneName(w) : QString(), w);
    }
    if (box->count() == 0)
        box->addItem(tr("None"), -1);
}

// Gives -1 when nothing is selected, when the data is not a number, and for the "None" entry. OK
// can be pressed on "None" too, so a caller must check for -1 even after a result of 0.
int SceneSelector::selectedScene() const
{
    if (box->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int scene = box->currentData().toInt(&ok);
    return ok ? scene : -1;
}

QSize SceneSelector::contentSize() const { return QSize(kWidth, kHeight); }

void SceneSelector::doOkBtnClicked() { emit closeRequest(0); }

void SceneSelector::doCancelBtnClicked() { emit closeRequest(1); }
