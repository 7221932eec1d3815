/*
 * Lets the user assign scene files to slots and hands back the records read from them. The
 * constructor builds all the rows and hides those not wanted. The file dialogs put a path in a row
 * only after the file has read as a scene with a valid index. The path fields hold the whole
 * selection: no file content is kept, and selectedScenes() reads the files again. OK and Cancel
 * emit closeRequest with 0 and 1.
 */
#include "scenefileselctor.h"

#include "dspdevice.h"
#include "msgbox.h"
#include "scenefile.h"
#include "sysmanager.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kFontPixels = 12;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 23;
constexpr int kTopIndent = 10;
constexpr int kGridLeft = 12;
constexpr int kGridTop = 20;
constexpr int kGridRight = 12;
constexpr int kGridBottom = 9;
constexpr int kWidth = 600;
constexpr int kAllHeight = 500;
constexpr int kOneHeight = 160;

} // namespace

SceneFileSelctor::SceneFileSelctor(int sceneIndex, QWidget *parent)
    : DialogContent(parent)
    , selBtn(new QPushButton(tr("Select sence files ...")))
    , okBtn(new QPushButton(tr("OK")))
    , cancelBtn(new QPushButton(tr("Cancel")))
    , sceneIndex(sceneIndex)
{
    auto *top = new QHBoxLayout;
    // A placeholder of no width; layoutRows() finds it as the first item of this line and gives it
    // the scaled indent.
    top->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    top->addWidget(selBtn);
    top->addStretch();

    auto *grid = new QGridLayout;
    for (int i = 0; i < kRowCount; ++i) {
        Row row;
        row.label = new QLabel(tr("%1").arg(i + 1));
        row.pathEdit = new QLineEdit;
        row.pathEdit->setEnabled(false);
        row.lookupBtn = new QPushButton(tr("Look up ..."));
        grid->addWidget(row.label, i, 1);
        grid->addWidget(row.pathEdit, i, 2);
        grid->addWidget(row.lookupBtn, i, 3);
        // The rows share one slot, which tells them apart by the button that sent the signal.
        connect(row.lookupBtn, &QPushButton::clicked, this, &SceneFileSelctor::doLookupBtnClicked);
        rows << row;
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    // layoutRows() reaches these by position: item 0 is the top line and item 2, after the
    // stretch, is the grid. Adding or moving an item here means changing the indexes there.
    column->addLayout(top);
    column->addStretch();
    column->addLayout(grid);
    column->addStretch();
    column->addLayout(buttons);

    connect(selBtn, &QPushButton::clicked, this, &SceneFileSelctor::doSelBtnClicked);
    connect(okBtn, &QPushButton::clicked, this, &SceneFileSelctor::doOkBtnClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &SceneFileSelctor::doCancelBtnClicked);

    for (int i = 0; i < kRowCount; ++i) {
        // A single-scene picker shows its own row only; an index outside the slots shows none.
        if (sceneIndex != -1 && sceneIndex != i) {
            rows[i].label->hide();
            rows[i].pathEdit->hide();
            rows[i].lookupBtn->hide();
        }
    }
    // Only hidden, never shown explicitly: an explicitly shown child loses its font when the
    // body is placed in its dialog under the application style sheet.
    if (sceneIndex != -1)
        selBtn->hide();

    // Comes last because it needs the rows, the buttons and the finished column layout.
    layoutRows();
}

void SceneFileSelctor::layoutRows()
{
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPixels));
    const QSize buttonMin(SysManager::sx(kButtonWidth), SysManager::sy(kButtonHeight));
    for (QPushButton *button : {selBtn, okBtn, cancelBtn}) {
        button->setFont(font);
        button->setMinimumSize(buttonMin);
    }
    for (const Row &row : qAsConst(rows)) {
        row.label->setFont(font);
        row.pathEdit->setFont(font);
        row.pathEdit->setMinimumHeight(SysManager::sy(kButtonHeight));
        row.lookupBtn->setFont(font);
        row.lookupBtn->setMinimumSize(buttonMin);
    }

    // These casts are not checked at run time, so they hold only while the constructor builds the
    // column and its first line with these layout types.
    auto *column = static_cast<QVBoxLayout *>(layout());
    auto *top = static_cast<QHBoxLayout *>(column->itemAt(0)->layout());
    top->itemAt(0)->spacerItem()->changeSize(SysManager::sx(kTopIndent), 0, QSizePolicy::Fixed,
                                             QSizePolicy::Minimum);
    column->itemAt(2)->layout()->setContentsMargins(SysManager::sx(kGridLeft), SysManager::sy(kGridTop),
                                                    SysManager::sx(kGridRight), SysManager::sy(kGridBottom));
    // A changed size of a spacer already in a layout takes effect only once the layout is
    // invalidated.
    column->invalidate();
}

QSize SceneFileSelctor::contentSize() const
{
    return QSize(kWidth, sceneIndex == -1 ? kAllHeight : kOneHeight);
}

QString SceneFileSelctor::rowPath(int row) const
{
    return row >= 0 && row < rows.size() ? rows.at(row).pathEdit->text() : QString();
}

QString SceneFileSelctor::fileFilter() const
{
    const DSPDevice *dev = DSPDevice::currentDevice();
    // With no current device the filter is a plain "*", which matches every file name.
    return QStringLiteral("*") + (dev ? dev->cfgFileSuffix() : QString());
}

QPair<int, QByteArray> SceneFileSelctor::readSceneFile(const QString &path)
{
    return SceneFile::readForCurrentDevice(path);
}

QList<QPair<int, QByteArray>> SceneFileSelctor::selectedScenes() const
{
    QList<QPair<int, QByteArray>> out;
    for (int i = 0; i < rows.size() && i < kRowCount; ++i) {
        const QString path = rows.at(i).pathEdit->text();
        if (path.isEmpty())
            continue;
        // Read again: the file may have changed since it was picked.
        const SceneFile::ReadResult read = readSceneFile(path);
        // A file that no longer reads as a scene is left out without a message, so the result can
        // be shorter than the number of filled rows.
        if (!SceneFile::isSceneIndex(read.first))
            continue;
        // The row decides the slot, not the index stored in the file: a file with stored index 2
        // placed in row 5 comes out as (5, record).
        out.append(qMakePair(i, read.second));
    }
    return out;
}

void SceneFileSelctor::doSelBtnClicked()
{
    // Cancelling gives an empty list, and the rows stay as they were.
    const QStringList files = QFileDialog::getOpenFileNames(nullptr, tr("Select scene files ..."), QString(),
                                                            fileFilter(), nullptr, QFileDialog::DontUseNativeDialog);
    for (const QString &path : files) {
        // Here the stored index picks the row, so a file with index 3 fills the fourth one. If two
        // files carry the same index, the later in the list replaces the earlier. Files that do
        // not read as scenes are skipped silently.
        const int index = readSceneFile(path).first;
        // The second test keeps the access below the end of the list, whatever upper limit
        // isSceneIndex() has.
        if (SceneFile::isSceneIndex(index) && index < rows.size())
            rows[index].pathEdit->setText(path);
    }
}

void SceneFileSelctor::doOkBtnClicked() { emit closeRequest(0); }

void SceneFileSelctor::doCancelBtnClicked() { emit closeRequest(1); }

void SceneFileSelctor::doLookupBtnClicked()
{
    // sender() is null when the slot is called directly rather than by a signal; no row matches
    // then and the method returns.
    int row = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).lookupBtn == sender())
            row = i;
    }
    if (row < 0)
        return;
    const QString path = QFileDialog::getOpenFileName(nullptr, tr("Select scene files ..."), QString(), fileFilter(),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    // An empty path means the dialog was cancelled; the row keeps its earlier path.
    if (path.isEmpty())
        return;
    if (!SceneFile::isSceneIndex(readSceneFile(path).first)) {
        MsgBox::showMessage(tr("Invalid scene file !"), QString(), true);
        return;
    }
    // The stored index only had to be valid, not equal to the row, so a scene can be loaded into
    // another slot than its own.
    rows[row].pathEdit->setText(path);
}
