// Hands work from worker threads to the event loop's thread.
#pragma once

#include <functional>

namespace quelto::gtk {

// Runs `task` on the event loop's thread (at once when called there).
void run_on_main(std::function<void()> task);

bool on_main_thread();

}  // namespace quelto::gtk
