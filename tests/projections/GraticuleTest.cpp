// The graticule: which parallel and meridian pass near a position, as text
// and as values, independent copies, and the ruler's running length.
#include "projections/Graticule.h"

#include "objects/MultiPoint.h"
#include "objects/QVObjectCollection.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// A horizontal parallel at display y = level, or a vertical meridian at
// display x = level, carrying value in z.
LineZ* Parallel(double level, double value)
{
    auto* line = new LineZ();
    line->AddLocator(LocatorZ(-100.0, level, value));
    line->AddLocator(LocatorZ(100.0, level, value));
    return line;
}

LineZ* Meridian(double level, double value)
{
    auto* line = new LineZ();
    line->AddLocator(LocatorZ(level, -100.0, value));
    line->AddLocator(LocatorZ(level, 100.0, value));
    return line;
}

std::string Info(const Graticule& g, double x, double y, double distance)
{
    std::unique_ptr<CStringA> text(g.Info(x, y, distance));
    return text ? std::string(text->GetString()) : std::string("(null)");
}

// Parallels at display y 10 (value 45) and 20 (value 50); meridians at
// display x 30 (value 10) and 40 (value -33.5).
Graticule Sample()
{
    Graticule g;
    g.AddParallel(Parallel(10.0, 45.0));
    g.AddParallel(Parallel(20.0, 50.0));
    g.AddMeridian(Meridian(30.0, 10.0));
    g.AddMeridian(Meridian(40.0, -33.5));
    return g;
}

} // namespace

TEST(Graticule, InfoNamesTheLinesNearAPosition)
{
    Graticule empty;
    EXPECT_EQ(Info(empty, 0, 0, 1), "(null)");
    double lon = -1.0, lat = -1.0;
    EXPECT_EQ(empty.GetInfo(0, 0, 1, lon, lat), 0);

    Graticule g = Sample();
    EXPECT_EQ(g.getParallelCount(), 2);
    EXPECT_EQ(g.getMeridianCount(), 2);
    struct Case {
        double x, y, distance;
        const char* text;
        int answer;
        double lon, lat;
    };
    const Case cases[] = {
        {30.5, 10.5, 1.0, "45.000000 : 10.000000", 3, 10.0, 45.0},
        {0.0, 20.0, 0.1, "50.000000", 2, -1.0, 50.0},
        {40.0, 0.0, 0.1, "-33.500000", 1, -33.5, -1.0},
        {0.0, 0.0, 1.0, "", 0, -1.0, -1.0},
        // Both parallels within reach: the first in the collection.
        {35.0, 15.0, 6.0, "45.000000 : 10.000000", 3, 10.0, 45.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Info(g, c.x, c.y, c.distance), c.text) << c.x << ", " << c.y;
        lon = lat = -1.0;
        EXPECT_EQ(g.GetInfo(c.x, c.y, c.distance, lon, lat), c.answer) << c.x << ", " << c.y;
        EXPECT_EQ(lon, c.lon);
        EXPECT_EQ(lat, c.lat);
    }

    // Only meridians: still answered.
    Graticule meridians;
    meridians.AddMeridian(Meridian(0.0, 7.25));
    EXPECT_EQ(Info(meridians, 0.0, 0.0, 1.0), "7.250000");
    meridians.ClearMeridians();
    EXPECT_EQ(meridians.getMeridianCount(), 0);
    EXPECT_EQ(Info(meridians, 0.0, 0.0, 1.0), "(null)");
}

// The texts are the same in a locale whose decimal separator is a comma.
TEST(Graticule, InfoDoesNotDependOnTheCLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = true;
            break;
        }
    Graticule g = Sample();
    EXPECT_EQ(Info(g, 30.5, 10.5, 1.0), "45.000000 : 10.000000");
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma)
        std::printf("[ note     ] no locale with a decimal comma is installed: checked in the C locale only\n");
}

TEST(Graticule, CopiesAreIndependent)
{
    Graticule g = Sample();
    g.AddRulerPoint(0, 0);
    g.AddRulerPoint(3, 4);
    Graticule copy(g);
    Graticule assigned;
    assigned = g;
    g.ClearParallels();
    g.ClearRuler();
    for (Graticule* c : {&copy, &assigned}) {
        EXPECT_EQ(c->getParallelCount(), 2);
        EXPECT_EQ(Info(*c, 0.0, 20.0, 0.1), "50.000000");
        EXPECT_EQ(c->getRulerLength(), 5.0);
        ASSERT_NE(c->LastLocator(), nullptr);
        EXPECT_EQ(c->LastLocator()->x, 3.0);
        EXPECT_NE(c->getParallels(), g.getParallels());
    }
    EXPECT_EQ(g.getParallelCount(), 0);
    EXPECT_EQ(g.getMeridianCount(), 2);
}

TEST(Graticule, TheRulerKeepsItsRunningLength)
{
    Graticule g;
    EXPECT_EQ(g.LastLocator(), nullptr);
    EXPECT_EQ(g.getTotalMeasure(), 0.0);
    g.AddRulerPoint(0, 0);
    EXPECT_EQ(g.getRulerLength(), 0.0);
    g.AddRulerPoint(3, 4);
    g.AddRulerPoint(3, 0);
    EXPECT_EQ(g.getRulerLength(), 9.0);
    EXPECT_EQ(g.getTotalMeasure(), 9.0);
    EXPECT_EQ(g.getRuler()->GetCount(), 3);
    g.ClearRuler();
    EXPECT_EQ(g.getRulerLength(), 0.0);
    EXPECT_EQ(g.getTotalMeasure(), 0.0);
    EXPECT_EQ(g.LastLocator(), nullptr);

    // A part appended counts the gap to its first point.
    g.AddRulerPoint(0, 0);
    Line part;
    part.AddLocator(10.0, 0.0);
    part.AddLocator(10.0, 5.0);
    g.AddRuler(&part);
    EXPECT_EQ(g.getRulerLength(), 15.0);
    EXPECT_EQ(g.LastLocator()->y, 5.0);
    g.AddRuler(nullptr);
    // The ruler appended to itself: (10, 5) to (0, 0), then its three points again.
    g.AddRuler(g.getRuler());
    EXPECT_EQ(g.getRuler()->GetCount(), 6);
    EXPECT_DOUBLE_EQ(g.getRulerLength(), 15.0 + std::hypot(10.0, 5.0) + 15.0);
}
