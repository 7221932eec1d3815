// Linked into every test program as an object of its own, so it is always in: the program's
// main installs the same start-up pieces before anything else runs.
#include "dialoginteraction.h"

#include <QCoreApplication>

namespace {

void installProgramPieces() { DialogInteraction::install(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProgramPieces)
