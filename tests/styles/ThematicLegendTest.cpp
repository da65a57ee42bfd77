// Legends of the thematic styles swallow whatever the device raises, at any
// call, and give the device its own pen, brush and font back.
#include "platform/Exception.h"
#include "styles/Incremental.h"
#include "styles/QVClassifier.h"
#include "styles/QVGradient.h"

#include "tests/styles/ThematicTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>

using namespace Quorvane::Telvix::Core::Strakon;
using namespace testing_support;

namespace {

// One legend to draw: a label for failure messages and a closure that draws it on whichever device
// it is given. The test first replays the closure on a working device to learn its sequence of
// calls, then once more per failing call on a fresh device.
struct Legend {
    const char* name;
    std::function<void(CDC&)> draw;
};

std::vector<Legend> Legends()
{
    // Styles are held by shared_ptr because std::function needs copyable closures, and because
    // they must outlive this function inside the returned list.
    std::shared_ptr<QVStyle> classifier = GoldenClassifier<QVClassifier>();
    auto stratum = GoldenClassifier<ClassifierStratum>();
    stratum->GetClassifierDesc(0)->value = 0.0;
    std::shared_ptr<QVStyle> stratumStyle = std::move(stratum);
    auto ramp = std::make_shared<CutoffGradient>();
    ramp->InitGeoPalette(0.0f, 50.0f);
    ramp->SetCaption("ramp");
    // The copy is taken after the palette and caption are set, so it has both. Changing its
    // interpretation leaves the ramp itself as it was.
    auto classes = std::make_shared<QVGradient>(*ramp);
    classes->Interpretation() = QVGradient::InterpretationClasses;
    std::shared_ptr<QVStyle> ranges = GoldenIncremental<Incremental>();
    return {
        {"classifier", [classifier](CDC& dc) { classifier->Draw(&dc); }},
        {"stratum", [stratumStyle](CDC& dc) { stratumStyle->Draw(&dc); }},
        {"ramp", [ramp](CDC& dc) { static_cast<QVGradient&>(*ramp).Draw(&dc); }},
        {"ramp with volume",
         [ramp](CDC& dc) {
             double volume = 2.5;
             ramp->Draw(&dc, &volume);
         }},
        {"classes", [classes](CDC& dc) { classes->Draw(&dc); }},
        {"ranges", [ranges](CDC& dc) { ranges->Draw(&dc); }},
    };
}

// A heap-allocated MFC exception thrown by pointer, a standard exception thrown by value and a
// plain int: no single typed handler would catch all three.
const std::pair<const char*, std::function<void()>> raisers[] = {
    {"CException*", [] { throw new CNotSupportedException; }},
    {"bad_alloc", [] { throw std::bad_alloc(); }},
    {"int", [] { throw 42; }},
};

TEST(ThematicLegends, EveryRaisedExceptionIsSwallowedAtEveryCall)
{
    for (const Legend& legend : Legends()) {
        CDC full;
        legend.draw(full);
        const size_t calls = full.Calls().size();
        // Without this floor, a legend that draws nothing would skip the loop below and pass
        // untested.
        ASSERT_GT(calls, 10u) << legend.name;
        for (const auto& [what, raise] : raisers) {
            for (size_t k = 0; k < calls; ++k) {
                SCOPED_TRACE(std::string(legend.name) + ", " + what + " at call " + std::to_string(k));
                CDC dc;
                // The device's own objects are noted before the failure is armed, for comparison
                // after the drawing.
                CPen* pen = dc.GetCurrentPen();
                CBrush* brush = dc.GetCurrentBrush();
                CFont* font = dc.GetCurrentFont();
                dc.FailOnCall(k, raise);
                EXPECT_NO_THROW(legend.draw(dc));
                // Drawing ended at the failed call: what came before is as in
                // the whole drawing, and the device has its own objects back.
                ASSERT_GE(dc.Calls().size(), k);
                // Only the kinds of call are compared, not their arguments. At k = 0 there is
                // nothing to compare; at k = 5 calls 0 to 4 must match.
                for (size_t i = 0; i < k; ++i)
                    ASSERT_EQ(dc.Calls()[i].kind, full.Calls()[i].kind) << i;
                EXPECT_EQ(dc.GetCurrentPen(), pen);
                EXPECT_EQ(dc.GetCurrentBrush(), brush);
                EXPECT_EQ(dc.GetCurrentFont(), font);
                const std::vector<const DcCall*> lines = CallsOf(dc, DcCall::Kind::LineTo);
                EXPECT_LE(lines.size(), CallsOf(full, DcCall::Kind::LineTo).size());
            }
        }
    }
}

TEST(ThematicLegends, TheTransparentFormsDrawNone)
{
    // The classifier and the gradient have no legend size either; the
    // incremental ranges have one.
    const struct {
        std::shared_ptr<QVStyle> style;
        bool sized;
    } cases[] = {
        {GoldenClassifier<TransparentClassifier>(), false},
        {GoldenTransparentGradient(), false},
        {GoldenIncremental<TransparentIncremental>(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style->getType());
        CDC dc;
        c.style->Draw(&dc);
        EXPECT_TRUE(dc.Calls().empty());
        // Values that a refused size query must leave untouched.
        int width = 3, height = 4;
        EXPECT_EQ(c.style->GetLegendaSize(width, height), c.sized);
        if (!c.sized) {
            EXPECT_EQ(width, 3);
            EXPECT_EQ(height, 4);
        }
    }
}

} // namespace
