#pragma once

// What the program installs before start-up: the dialogs the device layer and the model reach
// the user through, and the window steps of the system manager's start-up.
namespace Startup {

void install();

} // namespace Startup
