/*
 * Maps speaker type ids to names and default crossover corners, gives output channels their curve
 * colours, and adds small float and window helpers. The speaker functions share one constant table
 * and reach it through a single bounds-checked lookup, so an unknown id yields a full-band entry
 * instead of a read past the end. No call changes shared state that another depends on, so they
 * may come in any order.
 */
#include "commontools.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <array>
#include <cstring>

namespace {

// A row's position in the table is its type id, so rows can't be reordered or inserted without
// changing what existing ids mean.
struct SpeakerType {
    const char *name;
    int passType;
    int highPassHz;
    int lowPassHz;
};

// Must match the number of rows: extra rows fail to compile, but missing ones are silently
// zero-filled, leaving a null name and 0 Hz corners.
constexpr int kSpeakerTypeCount = 29;

// The texts are marked for lupdate in the context speakerTypeText translates them in.
constexpr std::array<SpeakerType, kSpeakerTypeCount> kSpeakerTypes{{
    {QT_TRANSLATE_NOOP("QObject", "NULL"), 3, 20, 20000},
    {QT_TRANSLATE_NOOP("QObject", "FL FULL"), 3, 20, 20000},
    {QT_TRANSLATE_NOOP("QObject", "FR FULL"), 3, 20, 20000},
    {QT_TRANSLATE_NOOP("QObject", "FL TW"), 0, 3000, 20000},
    {QT_TRANSLATE_NOOP("QObject", "FR TW"), 0, 3000, 20000},
    {QT_TRANSLATE_NOOP("QObject", "FL MR"), 2, 150, 4000},
    {QT_TRANSLATE_NOOP("QObject", "FR MR"), 2, 150, 4000},
    {QT_TRANSLATE_NOOP("QObject", "FL WF"), 2, 60, 800},
    {QT_TRANSLATE_NOOP("QObject", "FR WF"), 2, 60, 800},
    {QT_TRANSLATE_NOOP("QObject", "RL FULL"), 3, 20, 20000},
    {QT_TRANSLATE_NOOP("QObject", "RR FULL"), 3, 20, 20000},
    {QT_TRANSLATE_NOOP("QObject", "RL TW"), 0, 3000, 20000},
    {QT_TRANSLATE_NOOP("QObject", "RR TW"), 0, 3000, 20000},
    {QT_TRANSLATE_NOOP("QObject", "RL MR"), 2, 150, 4000},
    {QT_TRANSLATE_NOOP("QObject", "RR MR"), 2, 150, 4000},
    {QT_TRANSLATE_NOOP("QObject", "RL WF"), 2, 60, 800},
    {QT_TRANSLATE_NOOP("QObject", "RR WF"), 2, 60, 800},
    {QT_TRANSLATE_NOOP("QObject", "SUB1"), 1, 20, 120},
    {QT_TRANSLATE_NOOP("QObject", "SUB2"), 1, 20, 120},
    {QT_TRANSLATE_NOOP("QObject", "F CENTER FULL"), 2, 20, 20000},
    {QT_TRANSLATE_NOOP("QObject", "F CENTER TW"), 2, 3000, 20000},
    {QT_TRANSLATE_NOOP("QObject", "F CENTER MR"), 2, 150, 4000},
    {QT_TRANSLATE_NOOP("QObject", "F CENTER WF"), 2, 60, 800},
    // Round L/R and D-pillar L/R have crossover defaults but no short name of their own.
    {"NULL", 2, 500, 5000},
    {"NULL", 2, 500, 5000},
    {"NULL", 2, 5000, 20000},
    {"NULL", 2, 5000, 20000},
    {QT_TRANSLATE_NOOP("QObject", "SUB3"), 1, 20, 120},
    {QT_TRANSLATE_NOOP("QObject", "SUB4"), 1, 20, 120},
}};

constexpr SpeakerType kUnknownSpeaker{"NULL", 3, 20, 20000};

const SpeakerType &speakerType(int type)
{
    // Tested before the cast, since a negative id would turn into a huge size_t. Id 28 is the last
    // row; -1 and 29 both get the fallback.
    if (type < 0 || type >= kSpeakerTypeCount)
        return kUnknownSpeaker;
    return kSpeakerTypes[size_t(type)];
}

constexpr int kChannelColourCount = 16;

} // namespace

QVector<int> speakerFreqRange(int type)
{
    const SpeakerType &t = speakerType(type);
    // Each corner is doubled to fill a lower and an upper bound: type 5 gives {150, 150, 4000,
    // 4000}.
    return {t.highPassHz, t.highPassHz, t.lowPassHz, t.lowPassHz};
}

int speakerPassType(int type)
{
    return speakerType(type).passType;
}

QString speakerTypeText(int type)
{
    // Types 23 to 26 yield the same text as type 0, so the name can't be used to find the type
    // again.
    return QCoreApplication::translate("QObject", speakerType(type).name);
}

QColor chnColor(int index)
{
    // Built on first use; a function-local static is initialised once even across threads.
    static const QVector<QColor> colours{
        QColor(66, 117, 191), QColor(160, 217, 246), QColor(0, 155, 76),   QColor(172, 206, 34),
        QColor(240, 133, 25), QColor(245, 177, 147), QColor(228, 0, 130),  QColor(213, 153, 97),
        QColor(232, 59, 39),  QColor(254, 225, 54),  QColor(98, 189, 234), QColor(194, 121, 180),
        QColor(138, 43, 226), QColor(128, 0, 64),    QColor(75, 172, 198), QColor(0, 191, 255)};
    static_assert(kChannelColourCount == 16, "one colour per output channel");
    if (index < 0 || index >= colours.size())
        return QColor();
    return colours.at(index);
}

bool isNaN(float x)
{
    static_assert(sizeof(float) == sizeof(quint32), "IEEE single expected");
    quint32 bits = 0;
    // Copying the bytes avoids the undefined behaviour of reading a float through an integer
    // pointer.
    std::memcpy(&bits, &x, sizeof bits);
    constexpr quint32 kExponent = 0x7F800000u;
    constexpr quint32 kMantissa = 0x007FFFFFu;
    // An all-ones exponent means infinity or NaN, and the mantissa tells them apart: 0x7F800000 is
    // infinity, 0x7FC00000 a NaN.
    return (bits & kExponent) == kExponent && (bits & kMantissa) != 0;
}

bool isEqual(double a, double b, double eps)
{
    // A NaN operand gives false, and so does an eps of 0 even for identical values.
    return qAbs(a - b) < eps;
}

void moveToCenter(QWidget *w, QSize size)
{
    if (!w)
        return;
    // A size without area keeps the widget's own size rather than collapsing it.
    if (size.width() <= 0 || size.height() <= 0)
        size = w->size();
    // Resized before centring because the widget's size limits may alter the request, and the
    // offsets below use the width and height it really got.
    w->resize(size);
    const int width = size.width();
    const int height = size.height();

    QRect area;
    if (QWidget *parent = w->parentWidget()) {
        area = QRect(0, 0, parent->width(), parent->height());
    } else {
        QScreen *screen = w->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // With no screen at all the area stays empty, and the clamping below puts the widget at 0,
        // 0.
        if (screen)
            area = screen->geometry();
    }

    // Integer division truncates toward zero, as wanted for odd differences.
    const int x = qMax(0, area.x() + (area.width() - w->width()) / 2);
    const int y = qMax(0, area.y() + (area.height() - w->height()) / 2);
    w->setGeometry(x, y, width, height);
}
