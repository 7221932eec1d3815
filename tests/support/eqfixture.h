#pragma once

// The amplifier's band and bypass values as the EQ views' tests read and set them, on top of
// the model fixture (a loaded 16-in/16-out device on the simulated amplifier).

#include "modelfixture.h"
#include "simrecord.h"

#include <QBackingStore>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace eqtest {

inline const sim::record::Layout &layout() { return sim::record::layout(sim::record::Family::I16O16); }

// One band as the amplifier holds it: field 0 on (or slope), 1 frequency, 2 gain, 3 Q, 4 type.
inline float ampBand(int chn, int band, int field)
{
    return sim::record::getFloat(sim::Control::record(), layout().at(chn, layout().band(band, field)));
}

// The channel's EQ bypass flag as the amplifier holds it (block word 4).
inline bool ampBypass(int chn) { return sim::record::getFloat(sim::Control::record(), layout().at(chn, 4)) != 0.0f; }

// Sets a band in the amplifier's record; the device takes it at its next load.
inline void setAmpBand(int chn, int band, double on, int freq, double gain, double q)
{
    sim::Bytes rec = sim::Control::record();
    const auto &l = layout();
    sim::record::setFloat(rec, l.at(chn, l.band(band, 0)), float(on));
    sim::record::setFloat(rec, l.at(chn, l.band(band, 1)), float(freq));
    sim::record::setFloat(rec, l.at(chn, l.band(band, 2)), float(gain));
    sim::record::setFloat(rec, l.at(chn, l.band(band, 3)), float(q));
    sim::Control::setRecord(rec);
}

// Has the device read the amplifier's record again and waits for the model's follow-up reads
// after it (the last of them asks for the model), so none of them cuts into what comes next.
inline bool loadRecordOnce()
{
    if (!modeltest::settle())
        return false;
    const size_t models = sim::Control::received(sim::code::GetModel).size();
    QSignalSpy loaded(modeltest::device(), &DSPDevice::dspParamLoaded);
    modeltest::device()->requestDspConfigs();
    if (!loaded.wait(10000) && loaded.isEmpty())
        return false;
    QElapsedTimer t;
    t.start();
    while (sim::Control::received(sim::code::GetModel).size() == models && t.elapsed() < 10000)
        QTest::qWait(5);
    return modeltest::settle();
}

// The whole-record read is 400 and more round trips; on a loaded machine under the sanitizers
// one of them can miss its time-out, so a failed read is tried again.
inline bool loadRecord()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (loadRecordOnce())
            return true;
    }
    return false;
}

// The same for the device information and the record after it, with a new output count.
inline bool reloadDevice(int outputs)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (modeltest::reloadDevice(outputs))
            return true;
    }
    return false;
}

inline QByteArray ampRecord()
{
    const sim::Bytes rec = sim::Control::record();
    return QByteArray(reinterpret_cast<const char *>(rec.data()), int(rec.size()));
}

// Puts `saved` (record and tail) back on the amplifier and into the device, when it differs:
// bands and bypass flags through the device's own setters (a few commands), anything else by
// reading the whole record again.
inline bool restoreRecord(const QByteArray &saved)
{
    if (ampRecord() == saved)
        return true;
    DSPDevice *dev = modeltest::device();
    const sim::Bytes want(saved.begin(), saved.end());
    const auto &l = layout();
    auto word = [](const sim::Bytes &b, size_t at) { return sim::record::getWord(b, at); };
    auto real = [](const sim::Bytes &b, size_t at) { return sim::record::getFloat(b, at); };
    if (DevManager::instance()->outputCount() == l.channels) {
        const sim::Bytes have = sim::Control::record();
        for (int c = 0; c < l.channels; ++c) {
            if (word(have, l.at(c, 4)) != word(want, l.at(c, 4)))
                dev->setEQBypass(c, real(want, l.at(c, 4)) != 0.0f);
        }
        for (int c = 0; c < l.channels; ++c) {
            for (int b = 0; b < sim::record::kBands; ++b) {
                bool same = true;
                for (int f = 0; f < 4; ++f)
                    same = same && word(have, l.at(c, l.band(b, f))) == word(want, l.at(c, l.band(b, f)));
                if (!same)
                    dev->setEQParam(c, b, int(real(want, l.at(c, l.band(b, 1)))), real(want, l.at(c, l.band(b, 2))),
                                    real(want, l.at(c, l.band(b, 3))), int(real(want, l.at(c, l.band(b, 0)))), true);
                if (word(have, l.at(c, l.band(b, 4))) != word(want, l.at(c, l.band(b, 4))))
                    dev->setEQMode(c, b, int(real(want, l.at(c, l.band(b, 4)))));
            }
        }
        const QByteArray local = dev->dspParamData();
        if (modeltest::settle() && ampRecord() == saved && local == saved.left(local.size()))
            return true;
    }
    sim::Control::setRecord(want);
    return loadRecord();
}

// What the window system shows of a top-level widget: the last painted content, not a fresh
// render (QWidget::grab would paint anew), in device pixels.
inline QImage onScreen(QWidget *w)
{
    // Above a device pixel ratio of 1 the offscreen screen's grab cuts the window's size in
    // widget pixels out of its device pixels; the window's own picture is whole.
    if (w->devicePixelRatioF() != 1.0 && w->backingStore()) {
        if (const auto *picture = dynamic_cast<const QImage *>(w->backingStore()->paintDevice()))
            return picture->copy();
    }
    return w->windowHandle()->screen()->grabWindow(w->winId()).toImage();
}

// A pixel of colour c, or of c partly covered over black (an antialiased one-pixel line).
inline bool tinted(QRgb px, const QColor &c)
{
    const int sum = c.red() + c.green() + c.blue();
    const double a = sum > 0 ? double(qRed(px) + qGreen(px) + qBlue(px)) / sum : 0.0;
    if (a < 0.3 || a > 1.1)
        return false;
    return qAbs(qRed(px) - a * c.red()) <= 12 && qAbs(qGreen(px) - a * c.green()) <= 12
           && qAbs(qBlue(px) - a * c.blue()) <= 12;
}

// Pixels of colour c within `radius` of p.
inline int pixelsOf(const QImage &img, const QPoint &p, const QColor &c, int radius = 3)
{
    int n = 0;
    for (int y = p.y() - radius; y <= p.y() + radius; ++y) {
        for (int x = p.x() - radius; x <= p.x() + radius; ++x) {
            if (img.rect().contains(x, y) && tinted(img.pixel(x, y), c))
                ++n;
        }
    }
    return n;
}

inline QList<bool> flags(bool on = true)
{
    QList<bool> l;
    for (int i = 0; i < 16; ++i)
        l << on;
    return l;
}

} // namespace eqtest
