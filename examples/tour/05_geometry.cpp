/*
 * Checks a 4 x 3 rectangle for area, edge distance and point containment, then thins a rippled
 * sine line. The same four corners serve the area and the containment tests.
 */
#include "examples/tour/tour.h"
#include "foundation/QVMath.h"

#include <cmath>

using namespace Quorvane::Telvix::Core::Strakon;

TOUR_STEP("05 geometry", "measure a ring, test a point, thin a line")
{
    LocatorZArray square;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 3.0}, {0.0, 3.0}})
        square.Add(x, y, 0.0);
    const double area = QVMath::GetAreaOfPolygon(square);
    const double toEdge = QVMath::DistanceToSegment(0, 0, 4, 0, 2, 5, -1.0);
    tour::say("the 4 x 3 ring has area %.1f; (2, 5) lies %.1f from its bottom edge", area, toEdge);
    // Exact comparison works because 4 x 3 = 12 and the drop from (2, 5) to (2, 0) is 5, whole
    // numbers a double holds without rounding.
    if (area != 12.0 || toEdge != 5.0)
        tour::fail("unexpected measure");

    LocatorArray ring;
    ring = square;
    const bool inside = QVMath::PointInPolygon(Locator(1, 1), ring);
    const bool outside = QVMath::PointInPolygon(Locator(5, 1), ring);
    tour::say("(1, 1) is %s the ring, (5, 1) is %s it", inside ? "inside" : "outside",
              outside ? "inside" : "outside");
    if (!inside || outside)
        tour::fail("unexpected point test");

    LocatorArray line;
    // The ripple reaches only 0.1, under the 0.5 tolerance, while the sine swings by 10, so
    // thinning can drop vertices but must keep the bends.
    for (int i = 0; i <= 100; ++i)
        line.Add(i, 10.0 * std::sin(i / 16.0) + 0.05 * (i % 3));
    const int before = line.GetCount();
    line.Screening(0.5);
    tour::say("a wavy line of %d vertices thins to %d within 0.5", before, line.GetCount());
    if (line.GetCount() >= before || line.GetCount() < 3)
        tour::fail("unexpected thinning");
}
