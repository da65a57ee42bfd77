// A PROJ transformation made from a definition text, for the cross-checks
// (and the benchmarks), and the definitions of steps our converter takes.
#pragma once

#ifdef STRAKON_HAVE_PROJ

#include "projections/GeoCoorSys.h"

#include <proj.h>

#include <cstdio>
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

// PROJ's abridged Molodensky shift from one of our geographic systems to
// another, with the parameters our converter works out: the three-parameter
// shift between the datums and the differences of the ellipsoids.
inline std::string MolodenskyDefinition(Quorvane::Telvix::Core::Strakon::GeoCoorSys& from,
                                        Quorvane::Telvix::Core::Strakon::GeoCoorSys& to)
{
    const auto d = from.ShiftSimple(&to);
    auto f = [](const Quorvane::Telvix::Core::Strakon::GeoCoorSys& g) { return 1.0 / g.getReverseFlattening(); };
    char text[512];
    std::snprintf(text, sizeof text,
                  "+proj=molodensky +abridged +a=%.17g +rf=%.17g +da=%.17g +df=%.17g +dx=%.17g +dy=%.17g +dz=%.17g",
                  from.getEquatorialRadius(), from.getReverseFlattening(),
                  to.getEquatorialRadius() - from.getEquatorialRadius(), f(to) - f(from), d.x, d.y, d.z);
    return text;
}

} // namespace projection_test

#endif
