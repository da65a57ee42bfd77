#include "foundation/CStrakonApp.h"

namespace Quorvane::Telvix::Core::Strakon {

CStrakonApp::CStrakonApp() : CWinApp(nullptr) {}

CStrakonApp::~CStrakonApp() = default;

BOOL CStrakonApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}

CStrakonApp theApp;

namespace {

// The module's start-up: the application object was just constructed above
// (same translation unit, so in order); start it as a module loader would.
[[maybe_unused]] const BOOL moduleStarted = theApp.InitInstance();

} // namespace

} // namespace Quorvane::Telvix::Core::Strakon
