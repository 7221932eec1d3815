#pragma once

#include <QMetaType>
#include <QVector>

// Bytes of a report or payload; the type that crosses threads in queued signals.
typedef QVector<unsigned char> UCharBuffer;
Q_DECLARE_METATYPE(UCharBuffer)
