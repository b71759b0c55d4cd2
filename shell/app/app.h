// The desktop program's composition root.
#pragma once

namespace quelto::app {

// Start-up, the event loop and the exit code.
int run(int argc, char** argv);

}  // namespace quelto::app
