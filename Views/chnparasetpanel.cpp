#include "chnparasetpanel.h"

#include "ui_chnparasetpanel.h"

#include "chnparamaps.h"
#include "datamanager.h"
#include "delayunitconver.h"
#include "dspfacts.h"
#include "configmanger.h"
#include "devmanager.h"
#include "outputchannel.h"
#include "sysmanager.h"

#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace {

constexpr int kRightMargin = 10;
constexpr int kFontPixels = 11;
constexpr int kLineHeight = 38;
constexpr int kBoxHeight = 18;
constexpr int kLinkBtnHeight = 80;
constexpr int kHpfBand = DspFacts::kHighPassBand;
constexpr int kLpfBand = DspFacts::kLowPassBand;

bool clipSupported()
{
    // Without a DevManager the answer is false, and syncDisplay then hides the clip cells.
    const DevManager *dev = DevManager::instance();
    return dev && dev->isClipSupported();
}

void setFixed(QWidget *w, int width, int height)
{
    // Width and height are design sizes; scaling happens here, so callers must not pass pixels
    // that are already scaled.
    w->setFixedSize(SysManager::sx(width), SysManager::sy(height));
}

} // namespace

ChnParaSetPanel::ChnParaSetPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ChnParaSetPanel)
{
    ui->setupUi(this);
    ui->fPhaseBtn->setCheckable(true);
    ui->sPhaseBtn->setCheckable(true);
    ui->linkBtn->setCheckable(true);
    // Disabled, so the clip widgets take no mouse or keyboard input.
    ui->fClipe->setEnabled(false);
    ui->sClipe->setEnabled(false);

    // An item that holds no widget, such as a spacer, gives null here. The alignment also keeps
    // the layout from stretching a widget to the full height of its cell.
    for (int i = 0; i < ui->gridLayout->count(); ++i) {
        if (QWidget *w = ui->gridLayout->itemAt(i)->widget())
            ui->gridLayout->setAlignment(w, Qt::AlignVCenter);
    }
    // The search is recursive, so it also reaches boxes nested inside other controls.
    for (DoubleSpinBox *box : findChildren<DoubleSpinBox *>())
        box->setAlignment(Qt::AlignCenter);

    ui->fVol->setMode(0);
    ui->sVol->setMode(0);
    ui->fDelay->setMode(1);
    ui->sDelay->setMode(1);

    const DataManager *dm = DataManager::instance();
    // The limits are cut to whole numbers, matching boxes that show no decimals. Without a
    // DataManager the range is 20 to 20000.
    const int freqMin = dm ? int(dm->freqMin) : 20;
    const int freqMax = dm ? int(dm->freqMax) : 20000;
    for (DoubleSpinBox *box : {ui->fHpfFreq, ui->sHpfFreq, ui->fLpfFreq, ui->sLpfFreq}) {
        box->setSuffix(QStringLiteral("Hz"));
        box->setDecimals(0);
        box->setSingleStep(1);
        box->setRange(freqMin, freqMax);
        // A typed frequency outside the range ends at the nearer end rather than being dropped.
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }
    // Set after the range, which would otherwise clamp the value, and before the connections
    // below, so that it edits no channel.
    ui->fLpfFreq->setValue(freqMax);
    ui->sLpfFreq->setValue(freqMax);

    for (ComboBox *box : {ui->fHpfSlope, ui->sHpfSlope, ui->fLpfSlope, ui->sLpfSlope}) {
        box->addItems(ChnPara::slopeTexts());
        // One shared name lets a single style sheet rule cover all four boxes. The ui pointers
        // still tell them apart; a lookup by object name does not.
        box->setObjectName(QStringLiteral("slope"));
    }

    // Has to be done before setChannelPair, which copies these names into the speaker boxes.
    fillSpeakerNames();

    connect(ui->fLink, &LinkSettingPanel::pilotChanged, this, &ChnParaSetPanel::doPilotChanged);
    connect(ui->sLink, &LinkSettingPanel::pilotChanged, this, &ChnParaSetPanel::doPilotChanged);
    connect(ui->fPhaseBtn, &QPushButton::clicked, this, &ChnParaSetPanel::doPhaseClicked);
    connect(ui->sPhaseBtn, &QPushButton::clicked, this, &ChnParaSetPanel::doPhaseClicked);
    connect(ui->fVol, &SpinBoxAndSlider::valueChanged, this, &ChnParaSetPanel::doVolChanged);
    connect(ui->sVol, &SpinBoxAndSlider::valueChanged, this, &ChnParaSetPanel::doVolChanged);
    connect(ui->fDelay, &SpinBoxAndSlider::valueChanged, this, &ChnParaSetPanel::doDelayChanged);
    connect(ui->sDelay, &SpinBoxAndSlider::valueChanged, this, &ChnParaSetPanel::doDelayChanged);
    const auto freqChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(ui->fHpfFreq, freqChanged, this, &ChnParaSetPanel::doHpfFreqChanged);
    connect(ui->sHpfFreq, freqChanged, this, &ChnParaSetPanel::doHpfFreqChanged);
    connect(ui->fLpfFreq, freqChanged, this, &ChnParaSetPanel::doLpfFreqChanged);
    connect(ui->sLpfFreq, freqChanged, this, &ChnParaSetPanel::doLpfFreqChanged);
    // activated is sent only for a choice by the user, whereas valueChanged of a spin box is also
    // sent when code sets a value.
    const auto activated = QOverload<int>::of(&QComboBox::activated);
    connect(ui->fHpfSlope, activated, this, &ChnParaSetPanel::doHpfSlopeChanged);
    connect(ui->sHpfSlope, activated, this, &ChnParaSetPanel::doHpfSlopeChanged);
    connect(ui->fLpfSlope, activated, this, &ChnParaSetPanel::doLpfSlopeChanged);
    connect(ui->sLpfSlope, activated, this, &ChnParaSetPanel::doLpfSlopeChanged);
    // The manager is looked up once for these connections; a row built without one gets no updates
    // from a manager made later.
    if (dm) {
        connect(dm, &DataManager::dspParamLoaded, this, &ChnParaSetPanel::syncDisplay);
        connect(dm, &DataManager::speakerTypeChanged, this, &ChnParaSetPanel::doSpeakerChanged);
        connect(dm, &DataManager::allReseted, this, &ChnParaSetPanel::syncDisplay);
        connect(dm, &DataManager::eqParamChanged, this, &ChnParaSetPanel::doEqParamChanged);
    }
    connect(ui->fSpeaker, activated, this, &ChnParaSetPanel::doCurrSpeakerChanged);
    connect(ui->sSpeaker, activated, this, &ChnParaSetPanel::doCurrSpeakerChanged);
}

ChnParaSetPanel::~ChnParaSetPanel()
{
    delete ui;
}

void ChnParaSetPanel::fillSpeakerNames()
{
    // The two lists run in parallel: position i in the speaker box is speakerNames[i] and
    // speakerTypes[i]. Both are cleared together, or a second call would append to them and break
    // the match.
    speakerNames.clear();
    speakerTypes.clear();
    for (const ChnPara::SpeakerEntry &e : ChnPara::speakerEntries()) {
        speakerNames << tr(e.text);
        speakerTypes << e.type;
    }
}

int ChnParaSetPanel::speakerIndex(int type) const
{
    return ChnPara::speakerIndex(speakerTypes, type);
}

void ChnParaSetPanel::setChannelPair(int n)
{
    // A number out of range leaves the row with the pair it had.
    if (n < 0 || n >= ChnPara::kRowCount)
        return;
    pairIndex = n;
    const int first = channelOf(0);
    const int second = channelOf(1);
    ui->fDelay->setChnId(first);
    ui->fPhaseBtn->setChnId(first);
    ui->fVol->setChnId(first);
    ui->fSelBtn->setChnId(first);
    ui->fSpeaker->setChnId(first);
    ui->fLink->setChnId(first);
    ui->sDelay->setChnId(second);
    ui->sPhaseBtn->setChnId(second);
    ui->sVol->setChnId(second);
    ui->sSelBtn->setChnId(second);
    ui->sSpeaker->setChnId(second);
    ui->sLink->setChnId(second);

    if (const ConfigManger *cfg = ConfigManger::instance()) {
        const QVector<int> links = cfg->chLinks();
        // A stored list too short for the second channel leaves both link panels as they are.
        if (second < links.size()) {
            ui->fLink->setLinkGroup(links[first]);
            ui->sLink->setLinkGroup(links[second]);
        }
    }
    for (ComboBox *box : {ui->fSpeaker, ui->sSpeaker}) {
        // Clearing and refilling moves the current index, and the blocker keeps that silent. The
        // proper selection is made by syncDisplay below.
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(speakerNames);
    }
    syncDisplay();
}

void ChnParaSetPanel::addLinkedDelay(float first, float second)
{
    spreadDelay(0, first);
    spreadDelay(1, second);
}

// The change is taken in milliseconds from the channel's own unrounded delay, never from the
// whole centimetres or inches its box shows, so repeated changes do not drift; a channel with no
// change is neither rewritten nor resent.
void ChnParaSetPanel::spreadDelay(int line, float change)
{
    DataManager *dm = DataManager::instance();
    const int chn = channelOf(line);
    // A zero change is how the page marks a channel that is not to be touched, so the row can be
    // called for every spread.
    if (change == 0.0f || !dm || chn < 0 || chn >= ChnPara::kChannelCount)
        return;
    SpinBoxAndSlider *control = line ? ui->sDelay : ui->fDelay;
    delayUnitConver *conv = delayUnitConver::converters().at(chn);
    const double before = dm->chnDelay(chn);
    const double ms = ChnPara::spreadDelayMs(before, change, conv->unit());
    // The converter needs the new delay first, because the control is then given conv->value(),
    // the same delay in the unit in use.
    conv->setMs(ms);
    {
        // Unblocked, the control could report this as a new change, and doDelayChanged would send
        // it round the group again.
        const QSignalBlocker block(control);
        control->setValue(float(conv->value()));
    }
    // Showing re-reads the converter from the record, which still holds the old delay.
    conv->setMs(ms);
    if (ms != before)
        dm->setChnDelay(chn, ms, true);
}

void ChnParaSetPanel::setDspInfoState(int which, bool bitClear)
{
    Q_UNUSED(which)
    Q_UNUSED(bitClear)
}

// Safe to repeat at any moment by design of its flow: it reads the record and writes only widgets
// and converters. The switches are blocked while they are set, so showing a stored value is not
// mistaken for an edit.
void ChnParaSetPanel::syncDisplay()
{
    const DataManager *dm = DataManager::instance();
    if (!dm)
        return;
    const bool clip = clipSupported();
    for (int line = 0; line < 2; ++line) {
        const int chn = channelOf(line);
        ChSelButton *sel = line ? ui->sSelBtn : ui->fSelBtn;
        SpinBoxAndSlider *vol = line ? ui->sVol : ui->fVol;
        ChnPhaseBtn *phase = line ? ui->sPhaseBtn : ui->fPhaseBtn;
        SpinBoxAndSlider *delay = line ? ui->sDelay : ui->fDelay;
        {
            const QSignalBlocker block(sel);
            sel->setEnableState(dm->isChnEnabled(chn));
        }
        {
            const QSignalBlocker block(vol);
            vol->setValue(float(dm->chnVolume(chn)));
        }
        {
            const QSignalBlocker block(phase);
            // The phase is stored as a number; whatever is not 0.0 shows as checked.
            phase->setChecked(dm->chnPhase(chn) != 0.0);
        }
        // The converter follows the record, so a later unit switch or linked change starts
        // from the delay the amplifier holds.
        delayUnitConver *conv = delayUnitConver::converters().at(chn);
        const double ms = dm->chnDelay(chn);
        conv->setMs(ms);
        {
            const QSignalBlocker block(delay);
            delay->setValue(float(conv->value()));
        }
        // Set again because showing the value can alter the converter, as in spreadDelay. A later
        // change must start from the exact delay, not from the rounded figure in the box.
        conv->setMs(ms);
        (line ? ui->sClipe : ui->fClipe)->setVisible(clip);
    }
    syncCrossovers();
    syncSpeakers();
}

void ChnParaSetPanel::syncCrossovers()
{
    const DataManager *dm = DataManager::instance();
    if (!dm)
        return;
    for (int line = 0; line < 2; ++line) {
        const int chn = channelOf(line);
        (line ? ui->sHpfFreq : ui->fHpfFreq)->syncValue(dm->eqFreq(chn, kHpfBand));
        (line ? ui->sLpfFreq : ui->fLpfFreq)->syncValue(dm->eqFreq(chn, kLpfBand));
        for (const auto &slope : {qMakePair(line ? ui->sHpfSlope : ui->fHpfSlope, kHpfBand),
                                  qMakePair(line ? ui->sLpfSlope : ui->fLpfSlope, kLpfBand)}) {
            const QSignalBlocker block(slope.first);
            // For the crossover bands the enabled value carries the slope rather than a plain on
            // or off, so it is turned into a box position.
            slope.first->setCurrentIndex(ChnPara::slopePosition(dm->eqEnabled(chn, slope.second)));
        }
    }
}

void ChnParaSetPanel::syncSpeakers()
{
    const DataManager *dm = DataManager::instance();
    if (!dm)
        return;
    for (int line = 0; line < 2; ++line) {
        ComboBox *box = line ? ui->sSpeaker : ui->fSpeaker;
        const QSignalBlocker block(box);
        // Speaker types are not box positions, so the type is looked up in speakerTypes. The
        // blocker keeps the selection from being announced as a change.
        box->setCurrentIndex(speakerIndex(dm->speakerType(channelOf(line))));
    }
}

void ChnParaSetPanel::doSpeakerChanged()
{
    // The crossovers are read again along with the speakers; volume, phase and delay are left as
    // shown.
    syncCrossovers();
    syncSpeakers();
}

void ChnParaSetPanel::doEqParamChanged()
{
    syncCrossovers();
}

int ChnParaSetPanel::lineOf(const QObject *sender, const QWidget *upper) const
{
    return sender == upper ? 0 : 1;
}

void ChnParaSetPanel::doPilotChanged(int chnId, int idx)
{
    emit pilotChanged(chnId, idx);
}

void ChnParaSetPanel::doPhaseClicked(bool)
{
    DataManager *dm = DataManager::instance();
    if (!dm || !ui->linkBtn->isChecked())
        return;
    const int other = 1 - lineOf(sender(), ui->fPhaseBtn);
    ChnPhaseBtn *btn = other ? ui->sPhaseBtn : ui->fPhaseBtn;
    {
        const QSignalBlocker block(btn);
        // The partner is flipped, not made equal, so lines in opposite phase stay opposite: with
        // the upper on and the lower off, a click on the upper ends with upper off and lower on.
        btn->setChecked(!btn->isChecked());
    }
    const int chn = channelOf(other);
    // The new phase is worked out from the partner's own stored phase, not from the clicked
    // channel's.
    dm->setChnPhase(chn, ChnPara::partnerPhase(dm->chnPhase(chn)));
}

void ChnParaSetPanel::doVolChanged(float delta)
{
    if (!ui->linkBtn->isChecked())
        return;
    SpinBoxAndSlider *other = lineOf(sender(), ui->fVol) ? ui->fVol : ui->sVol;
    // Without the blocker the partner's change could come back to this slot with the roles
    // swapped.
    const QSignalBlocker block(other);
    // Passing on the difference keeps the distance between the two volumes: a step of +2 on one
    // line takes the other from -20 to -18, limits permitting.
    other->addValue(delta);
}

void ChnParaSetPanel::doDelayChanged(float delta)
{
    const bool upper = sender() == ui->fDelay;
    const SpinBoxAndSlider *control = upper ? ui->fDelay : ui->sDelay;
    const LinkSettingPanel *panel = upper ? ui->fLink : ui->sLink;
    // With no group checked the delay belongs to this channel alone and nothing is passed on.
    if (panel->checkedId() == -1)
        return;
    // What goes out is the difference, not the new delay, so members of a group keep their delays
    // relative to each other.
    emit delayChanged(control->chnId(), panel->linkGroup(), delta);
}

void ChnParaSetPanel::doChSelBtnClicked(bool on)
{
    DataManager *dm = DataManager::instance();
    if (!dm || !ui->linkBtn->isChecked())
        return;
    const int other = 1 - lineOf(sender(), ui->fSelBtn);
    ChSelButton *btn = other ? ui->sSelBtn : ui->fSelBtn;
    {
        const QSignalBlocker block(btn);
        btn->setEnableState(on);
    }
    const int chn = channelOf(other);
    dm->setChnVolume(chn, dm->chnVolume(chn), on);
}

// The model's crossover setters take a band but no channel, so this chooses the target first.
// Callers must have checked that DataManager exists; it is used here without a test.
void ChnParaSetPanel::prepareCrossoverEdit(int line)
{
    DataManager *dm = DataManager::instance();
    // When linked, both channels of the row form the edited set, and only then is the touched line
    // selected. When not linked, only the selection changes here.
    if (ui->linkBtn->isChecked())
        dm->setEQChannels({dm->channel(channelOf(0)), dm->channel(channelOf(1))});
    dm->setSelectedChannel(dm->channel(channelOf(line)));
}

void ChnParaSetPanel::doHpfFreqChanged(double value)
{
    DataManager *dm = DataManager::instance();
    if (!dm)
        return;
    // Must precede setEQFreq, or the edit would go to whatever channel was chosen before.
    prepareCrossoverEdit(lineOf(sender(), ui->fHpfFreq));
    // The cast drops a fraction, but the box works with zero decimals, so the shown value is kept.
    dm->setEQFreq(kHpfBand, int(value));
}

void ChnParaSetPanel::doLpfFreqChanged(double value)
{
    DataManager *dm = DataManager::instance();
    if (!dm)
        return;
    prepareCrossoverEdit(lineOf(sender(), ui->fLpfFreq));
    dm->setEQFreq(kLpfBand, int(value));
}

void ChnParaSetPanel::doHpfSlopeChanged(int index)
{
    DataManager *dm = DataManager::instance();
    if (!dm)
        return;
    prepareCrossoverEdit(lineOf(sender(), ui->fHpfSlope));
    // The box position is passed on as it is, since a crossover band keeps its slope in this
    // value.
    dm->setEQEnabled(kHpfBand, index);
}

void ChnParaSetPanel::doLpfSlopeChanged(int index)
{
    DataManager *dm = DataManager::instance();
    if (!dm)
        return;
    prepareCrossoverEdit(lineOf(sender(), ui->fLpfSlope));
    dm->setEQEnabled(kLpfBand, index);
}

void ChnParaSetPanel::doCurrSpeakerChanged(int index)
{
    DataManager *dm = DataManager::instance();
    const ComboBox *box = qobject_cast<const ComboBox *>(sender());
    // The cast gives null when the slot is not reached through a speaker box's signal, and the
    // range test covers index -1, which a combo box uses for no selection.
    if (!dm || !box || index < 0 || index >= speakerTypes.size())
        return;
    // The box knows its channel from setChannelPair, so the line need not be worked out.
    dm->setSpeakerType(box->chnId(), speakerTypes[index], 0);
    // The whole row is read back, so it shows what the model now holds rather than what was asked
    // for.
    syncDisplay();
}

void ChnParaSetPanel::retranslate()
{
    // The names come first because the boxes are refilled from them. Clearing a box loses its
    // selection, which the closing syncDisplay restores from the stored speaker type.
    fillSpeakerNames();
    for (ComboBox *box : {ui->fSpeaker, ui->sSpeaker}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(speakerNames);
    }
    syncDisplay();
}

bool ChnParaSetPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return QWidget::event(event);
}

void ChnParaSetPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeContents();
}

void ChnParaSetPanel::resizeContents()
{
    ui->gridLayout->setSpacing(0);
    ui->gridLayout->setContentsMargins(0, 0, SysManager::sx(kRightMargin), 0);
    // Both lines get the same sizes, which keeps the columns aligned; paintEvent takes column
    // positions from the upper line and uses them for both.
    for (int line = 0; line < 2; ++line) {
        setFixed(line ? ui->sSelBtn : ui->fSelBtn, 43, kLineHeight);
        setFixed(line ? ui->sVol : ui->fVol, 150, kLineHeight);
        setFixed(line ? ui->sDelay : ui->fDelay, 150, kLineHeight);
        setFixed(line ? ui->sClipe : ui->fClipe, 33, kLineHeight);
        setFixed(line ? ui->sPhaseBtn : ui->fPhaseBtn, 43, kLineHeight);
        setFixed(line ? ui->sHpfFreq : ui->fHpfFreq, 50, kBoxHeight);
        setFixed(line ? ui->sLpfFreq : ui->fLpfFreq, 50, kBoxHeight);
        setFixed(line ? ui->sHpfSlope : ui->fHpfSlope, 50, kBoxHeight);
        setFixed(line ? ui->sLpfSlope : ui->fLpfSlope, 50, kBoxHeight);
        setFixed(line ? ui->sSpeaker : ui->fSpeaker, 70, kBoxHeight);
        setFixed(line ? ui->sLink : ui->fLink, 75, kLineHeight);
    }
    setFixed(ui->linkBtn, 43, kLinkBtnHeight);

    QFont font = SysManager::appFont;
    font.setPixelSize(SysManager::sf(kFontPixels));
    // The casts give the list one element type, without which the loop over different widget
    // classes would not compile.
    for (QWidget *w : {static_cast<QWidget *>(ui->fSelBtn), static_cast<QWidget *>(ui->sSelBtn),
                       static_cast<QWidget *>(ui->fPhaseBtn), static_cast<QWidget *>(ui->sPhaseBtn)})
        w->setFont(font);
    for (DoubleSpinBox *box : {ui->fHpfFreq, ui->sHpfFreq, ui->fLpfFreq, ui->sLpfFreq})
        box->applyFont(font);
    for (ComboBox *box : {ui->fHpfSlope, ui->sHpfSlope, ui->fLpfSlope, ui->sLpfSlope, ui->fSpeaker, ui->sSpeaker})
        box->applyFont(font);
    for (SpinBoxAndSlider *s : {ui->fVol, ui->sVol, ui->fDelay, ui->sDelay})
        s->applyFont(font);
}

void ChnParaSetPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    QList<const QWidget *> cells{ui->fSelBtn, ui->sSelBtn, ui->fVol,   ui->sVol,   ui->fPhaseBtn,
                                 ui->sPhaseBtn, ui->fDelay, ui->sDelay, ui->fLink, ui->sLink};
    // isHidden reports an explicit hide, whereas isVisible would also be false while a parent is
    // not shown. Testing one clip cell is enough, since syncDisplay sets both alike.
    if (!ui->fClipe->isHidden())
        cells << ui->fClipe << ui->sClipe;
    for (const QWidget *w : cells)
        painter.drawRect(w->geometry());

    // The small boxes sit centred in a cell as tall as the line.
    const QWidget *columns[] = {ui->fHpfFreq, ui->fHpfSlope, ui->fLpfFreq, ui->fLpfSlope, ui->fSpeaker};
    for (const QWidget *sel : {static_cast<const QWidget *>(ui->fSelBtn), static_cast<const QWidget *>(ui->sSelBtn)}) {
        for (const QWidget *col : columns) {
            const QRect g = col->geometry();
            // The cell is one unit wider than the box on each side and takes its height from the
            // line's select button. A box at left 200 with width 50 gives a rectangle from 199
            // with width 52.
            painter.drawRect(QRect(g.left() - 1, sel->geometry().top(), g.width() + 2, sel->height()));
        }
    }
    const QRect link = ui->linkBtn->geometry();
    // A single frame spans both lines, from the top of the upper select button to the bottom of
    // the lower one.
    painter.drawRect(QRect(QPoint(link.left(), ui->fSelBtn->geometry().top()),
                           QPoint(link.right(), ui->sSelBtn->geometry().bottom())));
}
