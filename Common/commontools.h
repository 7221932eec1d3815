#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QVector>

class QWidget;

// Default crossover corners of a speaker type: high-pass lower and upper bound, low-pass lower
// and upper bound (each pair holds the same value). Unknown types get the full band.
QVector<int> speakerFreqRange(int type);

// Which crossover filters a speaker type uses: 0 high-pass only, 1 low-pass only, 2 both,
// 3 neither.
int speakerPassType(int type);

// Short display name of a speaker type, translated in the context "QObject".
QString speakerTypeText(int type);

// Curve colour of output channel 0..15; an invalid colour for any other index.
QColor chnColor(int index);

// True for a quiet or signalling NaN; infinities are not NaN.
bool isNaN(float x);

// |a - b| < eps, strictly.
bool isEqual(double a, double b, double eps);

// Resizes `w` to `size` and centres it on its parent (or on its screen when it has none),
// never at a negative offset.
void moveToCenter(QWidget *w, QSize size);
