// The library's application object. The module's initialisation constructs
// the one global instance, theApp, and runs its InitInstance; it is destroyed
// at process exit.
#pragma once

#include "platform/WinApp.h"

namespace Quorvane::Telvix::Core::Strakon {

class CStrakonApp : public CWinApp {
public:
    CStrakonApp();
    ~CStrakonApp() override;

    // Runs the base start-up and succeeds whatever it answers.
    BOOL InitInstance() override;
};

extern CStrakonApp theApp;

} // namespace Quorvane::Telvix::Core::Strakon
