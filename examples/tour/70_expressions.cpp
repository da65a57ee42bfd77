/*
 * Evaluates one Boolean expression over the packed records of three objects, then reads a second
 * expression as a range on one attribute. The field order of the schema ties everything together:
 * the same index names a field in the record, in the attribute registration and in the no-data
 * mask. The first expression must be declared, parsed and prepared before it is calculated; the
 * second is only declared and parsed, since its bounds come from its form and not from a record.
 */
#include "examples/tour/tour.h"
#include "expressions/ParserExpression.h"
#include "foundation/FieldDescription.h"
#include "objects/BaseObject.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;

namespace {

// The names of the fields a record's no-data mask marks empty (byte 1).
std::string MissingFields(const QVFieldDescriptionList& fdl, const unsigned char* mask)
{
    // The mask needs one byte for each field of the list. With the bytes {0, 0, 1} the result is
    // "[area]".
    std::string names;
    for (int32_t i = 0; i < fdl.GetCount(); ++i)
        if (mask[i])
            names += (names.empty() ? "[" : ", [") + std::string(fdl.GetField(i)->GetName().GetString()) + "]";
    return names;
}

const char* Relation(QVSystem::ComparisonOperation op)
{
    // Indexed by the operation's value, so the symbols must stay in the order of the enum.
    static const char* const symbols[] = {"=", "<>", "<", "<=", ">", ">="};
    return op >= 0 && op < 6 ? symbols[op] : "?";
}

} // namespace

TOUR_STEP("70 expressions", "an expression evaluated over the attribute records of three objects")
{
    QVFieldDescriptionList fdl;
    fdl.AddField(QVSystem::TypeString, "name", 24);
    fdl.AddField(QVSystem::TypeInt32, "population", 0);
    fdl.AddField(QVSystem::TypeDouble, "area", 0);

    struct Town {
        const char* name;
        int32_t population;
        double area; // < 0: no value
    };
    const Town towns[] = {{"Riverside", 48200, 31.5}, {"Oldtown", 120500, 44.0}, {"Hillcrest", 9100, -1}};
    std::vector<BaseObject*> objects;
    for (const Town& t : towns) {
        BaseObject* o = BaseObject::NewEmptyObject(QVSystem::Unmapped);
        if (!o)
            tour::fail("the factory made no object");
        o->AddField(&fdl, 0, t.name);
        o->AddField(&fdl, 1, &t.population);
        if (t.area >= 0)
            o->AddField(&fdl, 2, &t.area);
        else
            o->AddNoData(&fdl, 2);
        objects.push_back(o);
    }

    // The attributes are declared from the schema and registered in field
    // order, so the expression reads the object's record as it stands.
    const char* text = "[population] / [area] > 1000 AND [name] <> 'Oldtown'";
    ParserExpression e(text);
    for (int32_t i = 0; i < fdl.GetCount(); ++i) {
        const FieldDescription* f = fdl.GetField(i);
        const std::string name = "[" + std::string(f->GetName().GetString()) + "]";
        // The brackets are part of the name: Program::Build takes an operand for an attribute only
        // when its key starts with one, and for a literal otherwise.
        e.SetAttributeInfo(name.c_str(), QVSystem::GroupSemantic, f->getType(), unsigned(i));
        // PrepareToCalculate adds up these sizes in index order to get the offsets, so a field
        // left out would shift those after it. With sizes 24, 4 and 8 the offsets are 0, 24 and
        // 28.
        e.SetAttributeSize(name.c_str(), unsigned(i), f->getSize(), i);
    }
    if (e.Parse(QVSystem::TypeBoolean) != ParserExpression::ParseOk)
        tour::fail(e.GetErrorString());
    // Has to follow a successful Parse, or it answers ParseNotReady. It fixes the offsets and
    // builds the steps once for all the records.
    if (e.PrepareToCalculate() != ParserExpression::ParseOk)
        tour::fail(e.GetErrorString());
    tour::say("\"%s\": %u attributes over a record of %u bytes", text, e.GetCountAttributes(),
              e.GetSizeAttributes());

    // Riverside has 48200 / 31.5 = 1530 and passes. Oldtown has 2739 but is excluded by name.
    // Hillcrest has no area, so the division fails with ParseNoData, which > and AND pass on.
    const bool expected[] = {true, false, false};
    for (size_t k = 0; k < objects.size(); ++k) {
        unsigned char mask[3];
        // The mask is indexed by attribute, and the evaluator takes only the value 1 as missing.
        for (int32_t i = 0; i < 3; ++i)
            mask[i] = objects[k]->DataCheckGet(i) ? 1 : 0;
        // A Boolean result is written as a single byte.
        uint8_t selected = 0;
        bool noData = false;
        const auto status = e.Calculate(static_cast<const unsigned char*>(objects[k]->getData()), mask,
                                        &selected, noData);
        if (status == ParserExpression::ParseOk)
            tour::say("  %-10s -> %s", towns[k].name, selected ? "selected" : "not selected");
        else if (status == ParserExpression::ParseNoData)
            tour::say("  %-10s -> not selected: no value for %s, so the expression has none", towns[k].name,
                      MissingFields(fdl, mask).c_str());
        else
            tour::say("  %-10s -> failed with status %d at node %d (%s)", towns[k].name, int(status),
                      e.GetErrorPosition(), e.GetErrorString());
        const bool got = status == ParserExpression::ParseOk && selected != 0;
        if (got != expected[k])
            tour::fail("unexpected selection");
    }

    // The same question as an index range.
    ParserExpression range("[population] >= 10000 AND [population] < 100000");
    range.SetAttributeInfo("[population]", QVSystem::GroupSemantic, QVSystem::TypeInt32, 1);
    range.Parse(QVSystem::TypeBoolean);
    unsigned id;
    void* low;
    void* high;
    QVSystem::ComparisonOperation op1, op2;
    if (!range.SI_IsSIIntervalFormat(id, low, op1, op2, high))
        tour::fail("no interval form");
    int32_t lo, hi;
    // The bounds arrive as untyped memory, read as four-byte integers because the attribute was
    // declared TypeInt32. They are copied out before SI_FreePointer releases them.
    std::memcpy(&lo, low, 4);
    std::memcpy(&hi, high, 4);
    const FieldDescription* field = fdl.GetField(int32_t(id));
    tour::say("as an index range: %d %s attribute %u [%s] %s %d", lo, Relation(op1), id,
              field ? field->GetName().GetString() : "?", Relation(op2), hi);
    ParserExpression::SI_FreePointer(low);
    ParserExpression::SI_FreePointer(high);

    for (BaseObject* o : objects)
        BaseObject::ReleaseObject(o);
}
