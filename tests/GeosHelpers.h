// A small owner of a GEOS context and its geometries for cross-checks of
// the feature measures: rings, polygons with holes, lines and point sets
// built from vertex lists, and the coordinates of a result read back.
#pragma once
#ifdef STRAKON_HAVE_GEOS

#include <geos_c.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

class GeosContext {
public:
    using Geom = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;
    using Points = std::vector<std::pair<double, double>>;

    GeosContext() : ctx_(GEOS_init_r()) {}
    ~GeosContext() { GEOS_finish_r(ctx_); }
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    GEOSContextHandle_t get() const { return ctx_; }

    Geom Own(GEOSGeometry* g) const
    {
        return Geom(g, [ctx = ctx_](GEOSGeometry* p) { GEOSGeom_destroy_r(ctx, p); });
    }

    GEOSCoordSequence* Sequence(const Points& points, bool close) const
    {
        const size_t n = points.size();
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx_, unsigned(n + (close ? 1 : 0)), 2);
        for (size_t i = 0; i < n + (close ? 1 : 0); ++i)
            GEOSCoordSeq_setXY_r(ctx_, s, unsigned(i), points[i % n].first, points[i % n].second);
        return s;
    }

    // A polygon of a shell and holes (each ring given without its closing point).
    Geom Polygon(const Points& shell, const std::vector<Points>& holes = {}) const
    {
        std::vector<GEOSGeometry*> inner;
        for (const Points& h : holes)
            inner.push_back(GEOSGeom_createLinearRing_r(ctx_, Sequence(h, true)));
        return Own(GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, Sequence(shell, true)),
                                            inner.empty() ? nullptr : inner.data(), unsigned(inner.size())));
    }

    Geom LineString(const Points& points) const
    {
        return Own(GEOSGeom_createLineString_r(ctx_, Sequence(points, false)));
    }

    Geom MultiLine(const std::vector<Points>& parts) const
    {
        std::vector<GEOSGeometry*> lines;
        for (const Points& p : parts)
            lines.push_back(GEOSGeom_createLineString_r(ctx_, Sequence(p, false)));
        return Own(GEOSGeom_createCollection_r(ctx_, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size())));
    }

    Geom Point(double x, double y) const { return Own(GEOSGeom_createPointFromXY_r(ctx_, x, y)); }

    Geom MultiPoint(const Points& points) const
    {
        std::vector<GEOSGeometry*> each;
        for (const auto& [x, y] : points)
            each.push_back(GEOSGeom_createPointFromXY_r(ctx_, x, y));
        return Own(GEOSGeom_createCollection_r(ctx_, GEOS_MULTIPOINT, each.data(), unsigned(each.size())));
    }

    // The coordinates of a polygon's shell, without the closing point.
    Points Shell(const GEOSGeometry* polygon) const
    {
        const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(ctx_, GEOSGetExteriorRing_r(ctx_, polygon));
        unsigned n = 0;
        GEOSCoordSeq_getSize_r(ctx_, s, &n);
        Points out;
        for (unsigned i = 0; i + 1 < n; ++i) {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(ctx_, s, i, &x, &y);
            out.emplace_back(x, y);
        }
        return out;
    }

private:
    GEOSContextHandle_t ctx_;
};

} // namespace testing_support

#endif
