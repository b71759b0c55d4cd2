// Hands accepted outside URLs to the desktop's default handler (GIO).
#pragma once

#include "quelto/shell.h"

namespace quelto::gtk {

class GioUrlLauncher : public UrlLauncher {
public:
    // Waits only for the launcher's own result (the other program started, or not).
    bool open(const std::string& url) override;
};

}  // namespace quelto::gtk
