// Graticule: the parallels and meridians of a map view and a measuring
// ruler. The host builds the lines in its display coordinates as LineZ
// objects whose vertices carry in z the latitude of the parallel or the
// longitude of the meridian (a line's value is the z of its first vertex),
// and asks which lines pass near a position. The ruler is a line of the
// points the user set, with its running length.
#pragma once

#include "foundation/Locator.h"
#include "platform/CString.h"

#include <memory>

namespace Quorvane::Telvix::Core::Strakon {

class Line;
class LineZ;
class QVObjectCollection;

class Graticule {
public:
    Graticule();
    // Independent copies: collections of copied lines and a ruler of their own.
    Graticule(const Graticule& other);
    Graticule& operator=(const Graticule& other);
    ~Graticule();

    // Borrowed; they own their lines.
    QVObjectCollection* getParallels() { return parallels_.get(); }
    QVObjectCollection* getMeridians() { return meridians_.get(); }
    int getParallelCount() const;
    int getMeridianCount() const;
    // The graticule takes the line and owns it.
    void AddParallel(LineZ* line);
    void AddMeridian(LineZ* line);
    void ClearParallels();
    void ClearMeridians();

    // The value of the first parallel (in collection order) within distance
    // of (x, y) in both directions, a blank, a colon, a blank and the value
    // of the first such meridian; either alone when only one is near, an
    // empty text when none is. Values have six decimals whatever the C
    // locale says. A new text the caller deletes; null when both
    // collections are empty.
    CStringA* Info(double x, double y, double distance) const;
    // The same values as numbers: latitude from the parallel, longitude from
    // the meridian; answers 0 (none near), 1 (a meridian), 2 (a parallel) or
    // 3 (both). An out-value not found is left alone.
    int GetInfo(double longitudeCoor, double latitudeCoor, double distance, double& longitude, double& latitude) const;

    // ---- The ruler
    Line* getRuler() { return ruler_.get(); }
    // The running length: the plane distances between consecutive points.
    double getRulerLength() const { return rulerLength_; }
    // The running length, or 0.0 for a ruler without points.
    double getTotalMeasure() const;
    void ClearRuler();
    // Appends every vertex of newPart, the gap from the last point to its
    // first counted.
    void AddRuler(const Line* newPart);
    void AddRulerPoint(double x, double y);
    // The last point (borrowed); null when the ruler is empty.
    Locator* LastLocator();

private:
    std::unique_ptr<QVObjectCollection> parallels_;
    std::unique_ptr<QVObjectCollection> meridians_;
    double rulerLength_ = 0.0;
    std::unique_ptr<Line> ruler_;
};

} // namespace Quorvane::Telvix::Core::Strakon
