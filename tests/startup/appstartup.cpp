// Linked into every test program as an object of its own, so it is always in: the same start-up
// pieces the program's main installs before it makes the system manager.
#include "startup.h"

#include <QCoreApplication>

namespace {

void installProgramPieces() { Startup::install(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProgramPieces)
