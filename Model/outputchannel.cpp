/*
 * Each getter passes the channel's index to the data model and returns its answer, keeping no
 * copy, so nothing here needs refreshing when a value or the device changes. Without a data model
 * the getters return zero, false or an empty default instead of failing.
 */
#include "outputchannel.h"

#include "datamanager.h"

namespace {

// The channel objects are children of the data model, so it exists whenever a channel does;
// the guard only covers a channel made on its own.
const DataManager *model() { return DataManager::instance(); }

} // namespace

OutputChannel::OutputChannel(int id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
}

qreal OutputChannel::eqGain(int band) const { return model() ? model()->eqGain(m_id, band) : 0.0; }
qreal OutputChannel::eqQ(int band) const { return model() ? model()->eqQ(m_id, band) : 0.0; }
int OutputChannel::eqFreq(int band) const { return model() ? model()->eqFreq(m_id, band) : 0; }
qreal OutputChannel::eqEnabled(int band) const { return model() ? model()->eqEnabled(m_id, band) : 0.0; }
// The fallback 0 is also the value for PEAK, so a caller cannot tell a missing model from a
// peaking band.
int OutputChannel::eqMode(int band) const { return model() ? model()->eqMode(m_id, band) : 0; }
int OutputChannel::speakerType() const { return model() ? model()->speakerType(m_id) : 0; }
int OutputChannel::speakerParam() const { return model() ? model()->speakerParam(m_id) : 0; }
qreal OutputChannel::volume() const { return model() ? model()->chnVolume(m_id) : 0.0; }
qreal OutputChannel::delay() const { return model() ? model()->chnDelay(m_id) : 0.0; }
qreal OutputChannel::phase() const { return model() ? model()->chnPhase(m_id) : 0.0; }
// Without a model the channel reads as muted, while isEQBypass below reads as not bypassed.
bool OutputChannel::isEnabled() const { return model() && model()->isChnEnabled(m_id); }
bool OutputChannel::isEQBypass() const { return model() && model()->isEQBypass(m_id); }
qreal OutputChannel::speakerDelay() const { return model() ? model()->speakerDelay(m_id) : 0.0; }
qreal OutputChannel::speakerDistance() const { return model() ? model()->speakerDistance(m_id) : 0.0; }
qreal OutputChannel::speakerPhase() const { return model() ? model()->speakerPhase(m_id) : 0.0; }
SweepCurve OutputChannel::sweepCurve() const { return model() ? model()->sweepCurve(m_id) : SweepCurve(); }
