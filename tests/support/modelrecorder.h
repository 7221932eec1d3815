/*
 * Turns the signals of one DataManager into a list of texts, so that a test can compare what was
 * emitted and in which order. The constructor makes the connections; after that each emission runs
 * a small lambda that appends one entry. Nothing here removes entries, so a test that wants only
 * the later ones clears the list itself.
 */
#pragma once

// Every signal of the data model, in the order it came, as one list of texts:
// "name" or "name(args)"; channel objects appear as their id.

#include "datamanager.h"
#include "outputchannel.h"

#include <QObject>
#include <QStringList>

namespace modeltest {

class Recorder : public QObject
{
public:
    // The recorder is the context object of each connection, so a connection ends when either the
    // recorder or the model is destroyed.
    explicit Recorder(DataManager *model)
    {
        // The inner lambda keeps the pointer `name`, not a copy of the text, so pass only strings
        // that outlive the connection, such as literals.
        auto plain = [this, model](void (DataManager::*signal)(), const char *name) {
            connect(model, signal, this, [this, name] { log << QLatin1String(name); });
        };
        auto withInt = [this, model](void (DataManager::*signal)(int), const char *name) {
            connect(model, signal, this, [this, name](int v) { log << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(v); });
        };
        plain(&DataManager::dspParamLoaded, "dspParamLoaded");
        plain(&DataManager::eqChannelChanged, "eqChannelChanged");
        plain(&DataManager::eqParamChanged, "eqParamChanged");
        plain(&DataManager::eqTypeChanged, "eqTypeChanged");
        plain(&DataManager::speakerTypeChanged, "speakerTypeChanged");
        plain(&DataManager::sourceChanged, "sourceChanged");
        plain(&DataManager::paramStateChanged, "paramStateChanged");
        plain(&DataManager::micSpectrumChanged, "micSpectrumChanged");
        plain(&DataManager::freqSweepChanged, "freqSweepChanged");
        plain(&DataManager::speakerStateChanged, "speakerStateChanged");
        // A null channel is logged as -1, which keeps "nothing selected" apart from a channel's
        // id.
        connect(model, &DataManager::selectedChannelChanged, this, [this](OutputChannel *chn) {
            log << QStringLiteral("selectedChannelChanged(%1)").arg(chn ? chn->id() : -1);
        });
        plain(&DataManager::mixChnLoad, "mixChnLoad");
        plain(&DataManager::subChnChanged, "subChnChanged");
        withInt(&DataManager::chnDelayChanged, "chnDelayChanged");
        withInt(&DataManager::chnPhaseChanged, "chnPhaseChanged");
        withInt(&DataManager::chnVolumeChanged, "chnVolumeChanged");
        // arg() writes a double with up to six significant digits: 0.25 gives "0.25" and 1.0 gives
        // "1".
        connect(model, &DataManager::chnDelayDeltaChanged, this, [this](int chn, double delta) {
            log << QStringLiteral("chnDelayDeltaChanged(%1,%2)").arg(chn).arg(delta);
        });
        // The channel is left out here, so the entry is the same text whichever channel changed.
        connect(model, &DataManager::bypassChanged, this, [this](OutputChannel *) { log << QStringLiteral("bypassChanged"); });
        plain(&DataManager::outputEnableChanged, "outputEnableChanged");
        plain(&DataManager::connectStateChanged, "connectStateChanged");
        withInt(&DataManager::processChanged, "processChanged");
        withInt(&DataManager::inputEnableChanged, "inputEnableChanged");
        connect(model, &DataManager::inputVolChanged, this, [this](int out, int in, int src) {
            log << QStringLiteral("inputVolChanged(%1,%2,%3)").arg(out).arg(in).arg(src);
        });
        plain(&DataManager::dataError, "dataError");
        plain(&DataManager::allReseted, "allReseted");
    }

    QStringList log;
};

} // namespace modeltest
