/*
 * Shows the fixed column of row captions that belongs beside the EQ band editors. Each resize
 * recomputes margins, label sizes and font from the SysManager scale, and a language change sets
 * the texts again.
 */
#include "eqconfigreference.h"

#include "sysmanager.h"
#include "ui_eqconfigreference.h"

#include <QEvent>

namespace {
constexpr int kLabelWidth = 30;
// Label height and bottom margin equal kBoxHeight and kBottomMargin in eqconfigwidget.cpp; change
// them together, or the captions and the boxes get different heights.
constexpr int kLabelHeight = 18;
constexpr int kBottomMargin = 8;
constexpr int kFontPixels = 8;
} // namespace

EqConfigReference::EqConfigReference(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EqConfigReference)
{
    ui->setupUi(this);
}

EqConfigReference::~EqConfigReference()
{
    delete ui;
}

void EqConfigReference::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void EqConfigReference::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The texts are renewed one by one, so a caption added to the form needs its own line here
        // to follow the language.
        setWindowTitle(tr("Form"));
        ui->enable->setText(tr("ENABLE"));
        ui->type->setText(tr("TYPE"));
        ui->freq->setText(tr("FREQ"));
        ui->gain->setText(tr("GAIN"));
        ui->q->setText(tr("Q"));
    }
    QWidget::changeEvent(event);
}

void EqConfigReference::resizeContents()
{
    ui->verticalLayout->setContentsMargins(0, 0, 0, SysManager::sy(kBottomMargin));
    ui->verticalLayout->setSpacing(0);
    // The size comes from the application scale and not from this widget's own size, so the resize
    // that a new label size may cause computes the same values again and settles.
    const QSize label(SysManager::sx(kLabelWidth), SysManager::sy(kLabelHeight));
    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPixels));
    for (QWidget *w : {ui->enable, ui->type, ui->freq, ui->gain, ui->q}) {
        w->setFixedSize(label);
        w->setFont(font);
    }
    applyFont(font);
}

void EqConfigReference::applyFont(const QFont &font)
{
    setFont(font);
}
