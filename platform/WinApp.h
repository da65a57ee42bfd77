// The application-object root of a module. A module has at most one
// application object; constructing it makes it the one AfxGetApp answers
// until it is destroyed.
#pragma once

#include "platform/CString.h"
#include "platform/Exception.h"

class CWinApp : public CObject {
public:
    // A null name gives an empty application name.
    explicit CWinApp(const char* appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    ~CWinApp() override;

    // Per-module start-up and shut-down; the base does nothing but succeed.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    CStringA m_pszAppName;
};

// The module's application object, null when there is none.
CWinApp* AfxGetApp();
