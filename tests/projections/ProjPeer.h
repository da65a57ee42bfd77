// A PROJ transformation made from a definition text, for the cross-checks.
#pragma once

#ifdef STRAKON_HAVE_PROJ

#include <proj.h>

#include <string>

namespace projection_test {

struct Peer {
    explicit Peer(const std::string& definition) : ctx(proj_context_create())
    {
        proj_log_level(ctx, PJ_LOG_NONE);
        pj = proj_create(ctx, definition.c_str());
    }
    ~Peer()
    {
        proj_destroy(pj);
        proj_context_destroy(ctx);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    PJ_CONTEXT* ctx;
    PJ* pj;
};

} // namespace projection_test

#endif
