/*
 * Keeps one static pointer to the current application object; a destructor clears it only if it
 * still names that object, so a later one stays current.
 */
#include "platform/WinApp.h"

namespace {

CWinApp*& CurrentApp()
{
    static CWinApp* app = nullptr;
    return app;
}

} // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName)
{
    CurrentApp() = this;
}

CWinApp::~CWinApp()
{
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return CurrentApp(); }
