/*
 * Keeps two collections of lines and a measuring ruler, and finds the line values near a position.
 * Info and GetInfo take the same path: a square box around the position goes to FirstValue for the
 * parallels, then for the meridians, and only the form of the answer differs. The ruler's length
 * is a running sum kept beside its points, so points must come in through AddRulerPoint or
 * AddRuler and go through ClearRuler for the two to agree.
 */
#include "projections/Graticule.h"

#include "foundation/QVMath.h"
#include "objects/MultiPoint.h"
#include "objects/QVObjectCollection.h"

#include <charconv>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

// The value of the first line of the collection that meets the box: the z
// of its first vertex. Objects without heights carry no value.
bool FirstValue(const QVObjectCollection& lines, const Box2D& box, double& value)
{
    for (int i = 0; i < lines.GetCount(); ++i) {
        const auto* line = dynamic_cast<const MultiPointOf<LocatorZ>*>(lines.GetObject(i));
        // The count is tested before the vertex is read, so an empty line is passed over.
        if (line && line->GetCount() > 0 && line->Intersect(&box)) {
            value = line->GetLocatorMP(0)->z;
            return true;
        }
    }
    return false;
}

Box2D SearchBox(double x, double y, double distance)
{
    // Distance is half the side: (10, 20) with 0.5 gives the box from (9.5, 19.5) to (10.5, 20.5).
    return Box2D(x - distance, y - distance, x + distance, y + distance);
}

// Six decimals, as "%f" writes them in the C locale, whatever the locale.
CStringA Decimals(double value)
{
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that makes 317 characters, so the buffer holds whatever value comes.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return CStringA(text, int(written.ptr - text));
}

} // namespace

Graticule::Graticule()
    : parallels_(QVObjectCollection::NewObjectCollection()), meridians_(QVObjectCollection::NewObjectCollection()),
      ruler_(std::make_unique<Line>())
{
}

Graticule::Graticule(const Graticule& other)
    : parallels_(std::make_unique<QVObjectCollection>(*other.parallels_)),
      meridians_(std::make_unique<QVObjectCollection>(*other.meridians_)), rulerLength_(other.rulerLength_),
      ruler_(std::make_unique<Line>(*other.ruler_))
{
}

// Assigns into the existing objects, so pointers handed out by getParallels, getMeridians and
// getRuler stay valid.
Graticule& Graticule::operator=(const Graticule& other)
{
    if (this != &other) {
        *parallels_ = *other.parallels_;
        *meridians_ = *other.meridians_;
        *ruler_ = *other.ruler_;
        rulerLength_ = other.rulerLength_;
    }
    return *this;
}

Graticule::~Graticule() = default;

int Graticule::getParallelCount() const { return parallels_->GetCount(); }
int Graticule::getMeridianCount() const { return meridians_->GetCount(); }

void Graticule::AddParallel(LineZ* line) { parallels_->AddObject(line); }
void Graticule::AddMeridian(LineZ* line) { meridians_->AddObject(line); }
void Graticule::ClearParallels() { parallels_->Clear(); }
void Graticule::ClearMeridians() { meridians_->Clear(); }

CStringA* Graticule::Info(double x, double y, double distance) const
{
    if (parallels_->GetCount() == 0 && meridians_->GetCount() == 0)
        return nullptr;
    const Box2D box = SearchBox(x, y, distance);
    auto* text = new CStringA();
    double value = 0.0;
    const bool parallel = FirstValue(*parallels_, box, value);
    // The parallel's text is made before the second search, which overwrites value: 45.12 and 30
    // give "45.120000 : 30.000000".
    if (parallel)
        *text = Decimals(value);
    if (FirstValue(*meridians_, box, value))
        *text = parallel ? *text + " : " + Decimals(value) : Decimals(value);
    return text;
}

int Graticule::GetInfo(double longitudeCoor, double latitudeCoor, double distance, double& longitude,
                       double& latitude) const
{
    if (parallels_->GetCount() == 0 && meridians_->GetCount() == 0)
        return 0;
    const Box2D box = SearchBox(longitudeCoor, latitudeCoor, distance);
    int answer = 0;
    if (FirstValue(*parallels_, box, latitude))
        answer = 2;
    if (FirstValue(*meridians_, box, longitude))
        answer += 1;
    return answer;
}

double Graticule::getTotalMeasure() const { return ruler_->GetCount() > 0 ? rulerLength_ : 0.0; }

void Graticule::ClearRuler()
{
    ruler_->ClearSpatial();
    rulerLength_ = 0.0;
}

void Graticule::AddRuler(const Line* newPart)
{
    if (!newPart)
        return;
    // A copy first: the part may be the ruler itself.
    const std::vector<Locator> points(newPart->getLocators().begin(), newPart->getLocators().end());
    for (const Locator& p : points)
        AddRulerPoint(p.x, p.y);
}

void Graticule::AddRulerPoint(double x, double y)
{
    const int32_t count = ruler_->GetCount();
    // The first point has no predecessor and restarts the length: (0, 0), (3, 4), (3, 10) give 0,
    // 5 and 11.
    if (count == 0)
        rulerLength_ = 0.0;
    else
        rulerLength_ += QVMath::Distance2D(*ruler_->GetLocatorMP(count - 1), Locator(x, y));
    ruler_->AddLocator(x, y);
}

Locator* Graticule::LastLocator()
{
    const int32_t count = ruler_->GetCount();
    return count > 0 ? ruler_->GetLocatorMP(count - 1) : nullptr;
}

} // namespace Quorvane::Telvix::Core::Strakon
