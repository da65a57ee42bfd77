/*
 * Converts database rows between the form stored in XML and the form used in memory. The
 * LayoutDefault constructors tie element names to the fields of the stored rows and give defaults;
 * FromXml builds a memory row from a stored one and ToXml goes back. Each FromXml allocates with
 * new and leaves the row to its caller, while ToXml returns by value. Two kinds of row need
 * helpers prepared beforehand: projection kinds take maps between parameter ids and names, and
 * coordinate systems take the folder tree or a FolderPaths made from it.
 */
#include "projections/PrjBaseTables.h"

#include "xml/HierarchyTree.h"

#include <charconv>

namespace Quorvane::Telvix::Core::Strakon {

// The quoted names belong to the stored format and the member pointers to the code, so a field can
// be renamed freely, but a changed string no longer matches existing data. The last argument is
// the field's default.
idXmlTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &idXmlTable::id, -1);
    Simple("name", &idXmlTable::name, CStringA());
    Simple("value", &idXmlTable::value, 0.0);
}

tagXmlLinearUnitTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlLinearUnitTable::id, -1);
    Simple("name", &tagXmlLinearUnitTable::name, CStringA());
    Simple("mvalue", &tagXmlLinearUnitTable::mvalue, 0.0);
    Simple("isCustom", &tagXmlLinearUnitTable::isCustom, false);
}

tagXmlAngleUnitTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlAngleUnitTable::id, -1);
    Simple("name", &tagXmlAngleUnitTable::name, CStringA());
    Simple("rvalue", &tagXmlAngleUnitTable::rvalue, 0.0);
    Simple("isCustom", &tagXmlAngleUnitTable::isCustom, false);
}

tagXmlPrimeMeridianTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlPrimeMeridianTable::id, -1);
    Simple("name", &tagXmlPrimeMeridianTable::name, CStringA());
    Simple("fromgreenwich", &tagXmlPrimeMeridianTable::fromgreenwich, 0.0);
    Simple("isCustom", &tagXmlPrimeMeridianTable::isCustom, false);
}

tagXmlPair::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlPair::id, -1);
    Simple("name", &tagXmlPair::name, CStringA());
}

tagXmlPrjTypeTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlPrjTypeTable::id, -1);
    Simple("code", &tagXmlPrjTypeTable::code, -1);
    Simple("name", &tagXmlPrjTypeTable::name, CStringA());
    Simple("param1", &tagXmlPrjTypeTable::param1, CStringA());
    Simple("param2", &tagXmlPrjTypeTable::param2, CStringA());
    Simple("param3", &tagXmlPrjTypeTable::param3, CStringA());
    Simple("param4", &tagXmlPrjTypeTable::param4, CStringA());
    Simple("param5", &tagXmlPrjTypeTable::param5, CStringA());
    Simple("param6", &tagXmlPrjTypeTable::param6, CStringA());
    Simple("param7", &tagXmlPrjTypeTable::param7, CStringA());
    Simple("param8", &tagXmlPrjTypeTable::param8, CStringA());
}

tagXmlSpheroidTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlSpheroidTable::id, -1);
    Simple("name", &tagXmlSpheroidTable::name, CStringA());
    Simple("equatorialradius", &tagXmlSpheroidTable::equatorialradius, 0.0);
    Simple("reverseflattening", &tagXmlSpheroidTable::reverseflattening, 0.0);
    Simple("isCustom", &tagXmlSpheroidTable::isCustom, false);
}

// The row's own id defaults to -1, but the reference to a spheroid defaults to 0, which
// LoadDatumById passes on like any other id.
tagXmlDatumTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlDatumTable::id, -1);
    Simple("name", &tagXmlDatumTable::name, CStringA());
    Simple("spheroid", &tagXmlDatumTable::spheroid, 0);
    Simple("isCustom", &tagXmlDatumTable::isCustom, false);
}

// The field names do not tell what the columns hold: FromXml for this row reads dx2 to dz2 as
// rotations, rx2 as the scale and ry2 to ds2 as simple shifts. The row has no id of its own, only
// its datums and zones.
tagXmlDatumTransformationTable::LayoutDefault::LayoutDefault()
{
    using R = tagXmlDatumTransformationTable;
    Simple("datum1", &R::datum1, 0);
    Simple("zone1", &R::zone1, short(0));
    Simple("datum2", &R::datum2, 0);
    Simple("zone2", &R::zone2, short(0));
    Simple("dx1", &R::dx1, 0.0);
    Simple("dy1", &R::dy1, 0.0);
    Simple("dz1", &R::dz1, 0.0);
    Simple("dx2", &R::dx2, 0.0);
    Simple("dy2", &R::dy2, 0.0);
    Simple("dz2", &R::dz2, 0.0);
    Simple("rx2", &R::rx2, 0.0);
    Simple("ry2", &R::ry2, 0.0);
    Simple("rz2", &R::rz2, 0.0);
    Simple("ds2", &R::ds2, 0.0);
    Simple("nd", &R::nd, 0.0);
}

tagXmlGeoCoorSysTable::LayoutDefault::LayoutDefault()
{
    Simple("id", &tagXmlGeoCoorSysTable::id, -1);
    Simple("name", &tagXmlGeoCoorSysTable::name, CStringA());
    Simple("path", &tagXmlGeoCoorSysTable::path, 0);
    Simple("datum", &tagXmlGeoCoorSysTable::datum, 0);
    Simple("aunit", &tagXmlGeoCoorSysTable::aunit, 0);
    Simple("primemeridian", &tagXmlGeoCoorSysTable::primemeridian, 0);
    Simple("isCustom", &tagXmlGeoCoorSysTable::isCustom, false);
}

tagXmlPrjCoorSysTable::LayoutDefault::LayoutDefault()
{
    using R = tagXmlPrjCoorSysTable;
    Simple("id", &R::id, -1);
    Simple("name", &R::name, CStringA());
    Simple("path", &R::path, 0);
    Simple("prj", &R::prj, 0);
    Simple("gcs", &R::gcs, 0);
    Simple("param1", &R::param1, 0.0);
    Simple("param2", &R::param2, 0.0);
    Simple("param3", &R::param3, 0.0);
    Simple("param4", &R::param4, 0.0);
    Simple("param5", &R::param5, 0.0);
    Simple("param6", &R::param6, 0.0);
    Simple("param7", &R::param7, 0.0);
    Simple("param8", &R::param8, 0.0);
    Simple("lunit", &R::lunit, 0);
}

namespace PrjBaseTables {

namespace {

// The eight parameter fields of the stored rows, in slot order.
constexpr CStringA tagXmlPrjTypeTable::*kKindParameters[8] = {
    &tagXmlPrjTypeTable::param1, &tagXmlPrjTypeTable::param2, &tagXmlPrjTypeTable::param3, &tagXmlPrjTypeTable::param4,
    &tagXmlPrjTypeTable::param5, &tagXmlPrjTypeTable::param6, &tagXmlPrjTypeTable::param7, &tagXmlPrjTypeTable::param8};
// Entry i belongs to parameters[i] in both directions, so param1 is slot 0 and param8 slot 7.
// Reordering the entries would assign stored values to other parameters.
constexpr double tagXmlPrjCoorSysTable::*kSystemParameters[8] = {
    &tagXmlPrjCoorSysTable::param1, &tagXmlPrjCoorSysTable::param2, &tagXmlPrjCoorSysTable::param3,
    &tagXmlPrjCoorSysTable::param4, &tagXmlPrjCoorSysTable::param5, &tagXmlPrjCoorSysTable::param6,
    &tagXmlPrjCoorSysTable::param7, &tagXmlPrjCoorSysTable::param8};

// Leading blanks, an optional sign, then decimal digits; 0 when there are
// none or the number is beyond 32 bits.
int ParameterId(const CStringA& text)
{
    // Blanks and a plus sign are stripped by hand because std::from_chars accepts neither, though
    // it does take a minus. The range '\t' to '\r' covers tab, line feed, vertical tab, form feed
    // and carriage return.
    std::string_view s = text.view();
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r')))
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int id = 0;
    // Parsing stops at the first character that is no digit, so " +12abc" gives 12, while "abc"
    // and "99999999999" fail and give 0, which FromXml reads as no parameter.
    auto result = std::from_chars(s.data(), s.data() + s.size(), id);
    return result.ec == std::errc() ? id : 0;
}

} // namespace

// The order carries the meaning: SetTransformation reads its values 0 to 9 in this same sequence,
// and nd comes last as value 10.
TransformationValues ValuesOf(const tagDatumTransformationTable& r)
{
    return {r.shiftSimpleX, r.shiftSimpleY, r.shiftSimpleZ, r.shiftX,          r.shiftY, r.shiftZ,
            r.rotateX,      r.rotateY,      r.rotateZ,      r.scaleAdjustment, r.nd};
}

tagLinearUnitTable* FromXml(const tagXmlLinearUnitTable& r)
{
    // The braces fill fields by position, so the list must follow the declaration order of the
    // target struct.
    return new tagLinearUnitTable{r.id, r.name, r.mvalue, r.isCustom};
}
tagXmlLinearUnitTable ToXml(const tagLinearUnitTable& r) { return {r.id, r.name, r.mvalue, r.isCustom}; }
tagAngleUnitTable* FromXml(const tagXmlAngleUnitTable& r)
{
    return new tagAngleUnitTable{r.id, r.name, r.rvalue, r.isCustom};
}
tagXmlAngleUnitTable ToXml(const tagAngleUnitTable& r) { return {r.id, r.name, r.rvalue, r.isCustom}; }

tagPrimeMeridianTable* FromXml(const tagXmlPrimeMeridianTable& r)
{
    return new tagPrimeMeridianTable{r.id, r.name, r.fromgreenwich, r.isCustom};
}
tagXmlPrimeMeridianTable ToXml(const tagPrimeMeridianTable& r) { return {r.id, r.name, r.fromgreenwich, r.isCustom}; }

tagSpheroidTable* FromXml(const tagXmlSpheroidTable& r)
{
    return new tagSpheroidTable{r.id, r.name, r.equatorialradius, r.reverseflattening, r.isCustom};
}
tagXmlSpheroidTable ToXml(const tagSpheroidTable& r)
{
    return {r.id, r.name, r.equatorialradius, r.reverseflattening, r.isCustom};
}

// The spheroid stays an id and is not checked against the spheroid table; LoadDatumById resolves
// it when the datum is loaded.
tagDatumTable* FromXml(const tagXmlDatumTable& r) { return new tagDatumTable{r.id, r.name, r.spheroid, r.isCustom}; }
tagXmlDatumTable ToXml(const tagDatumTable& r) { return {r.id, r.name, r.spheroid, r.isCustom}; }

tagDatumTransformationTable* FromXml(const tagXmlDatumTransformationTable& r)
{
    auto* row = new tagDatumTransformationTable;
    row->datum1 = r.datum1;
    row->zone1 = r.zone1;
    row->datum2 = r.datum2;
    row->zone2 = r.zone2;
    // Stored names and meanings part here: a row with dx1 10, dx2 20, rx2 30 and ry2 40 becomes
    // shiftX 10, rotateX 20, scaleAdjustment 30 and shiftSimpleX 40.
    row->shiftSimpleX = r.ry2;
    row->shiftSimpleY = r.rz2;
    row->shiftSimpleZ = r.ds2;
    row->shiftX = r.dx1;
    row->shiftY = r.dy1;
    row->shiftZ = r.dz1;
    row->rotateX = r.dx2;
    row->rotateY = r.dy2;
    row->rotateZ = r.dz2;
    row->scaleAdjustment = r.rx2;
    row->nd = r.nd;
    return row;
}

// The exact inverse of the FromXml above; the two mappings have to change together, or values
// would move to another column when saved and loaded again.
tagXmlDatumTransformationTable ToXml(const tagDatumTransformationTable& r)
{
    tagXmlDatumTransformationTable row;
    row.datum1 = r.datum1;
    row.zone1 = r.zone1;
    row.datum2 = r.datum2;
    row.zone2 = r.zone2;
    row.ry2 = r.shiftSimpleX;
    row.rz2 = r.shiftSimpleY;
    row.ds2 = r.shiftSimpleZ;
    row.dx1 = r.shiftX;
    row.dy1 = r.shiftY;
    row.dz1 = r.shiftZ;
    row.dx2 = r.rotateX;
    row.dy2 = r.rotateY;
    row.dz2 = r.rotateZ;
    row.rx2 = r.scaleAdjustment;
    row.nd = r.nd;
    return row;
}

tagPrjTypeTable* FromXml(const tagXmlPrjTypeTable& r, const std::map<int, CStringA>& parameterNames)
{
    auto* row = new tagPrjTypeTable;
    row->id = r.id;
    row->code = r.code;
    row->name = r.name;
    for (auto field : kKindParameters) {
        int id = ParameterId(r.*field);
        // Skipped without taking a slot, so the parameters close up: ids 5, 0, 7 fill slots 0 and
        // 1 and give a count of 2.
        if (id == 0)
            continue;
        auto found = parameterNames.find(id);
        // An id without a name still takes a slot, with an empty name, so the later parameters
        // keep their positions.
        row->parameters[row->parameterCount++] = found != parameterNames.end() ? found->second : CStringA();
    }
    return row;
}

tagXmlPrjTypeTable ToXml(const tagPrjTypeTable& r, const std::map<CStringA, int>& parameterIds)
{
    tagXmlPrjTypeTable row;
    row.id = r.id;
    row.code = r.code;
    row.name = r.name;
    // All eight fields are written. Slots past the count, and names without an id, become "0",
    // which FromXml skips; the bound of 8 also holds if the count is larger.
    for (int slot = 0; slot < 8; ++slot) {
        int id = 0;
        if (slot < r.parameterCount) {
            auto found = parameterIds.find(r.parameters[slot]);
            if (found != parameterIds.end())
                id = found->second;
        }
        row.*kKindParameters[slot] = CStringA(std::to_string(id));
    }
    return row;
}

// If ids 3 and 8 both have the name "a", the result maps "a" to 3, so a kind stored with id 8 is
// written back with 3.
std::map<CStringA, int> ParameterIds(const std::map<int, CStringA>& parameterNames)
{
    std::map<CStringA, int> ids;
    for (const auto& [id, name] : parameterNames)
        ids.emplace(name, id); // ascending ids: the first id of a name stays
    return ids;
}

// Keeps pointers into the tree, so the tree must outlive this object and its nodes must not be
// deleted meanwhile. Nodes added later are not found, and of nodes sharing an ID the first one
// listed is used.
FolderPaths::FolderPaths(const HierarchyTree& folders)
{
    std::vector<HierarchyTree::TreeNode*> nodes;
    folders.GetRoot()->GetAllNodes(nodes);
    nodes_.reserve(nodes.size());
    for (const HierarchyTree::TreeNode* node : nodes)
        nodes_.try_emplace(node->GetID(), node);
}

CStringA FolderPaths::PathOf(int id) const
{
    // The path is made when asked: a deep tree holds the square of its
    // depth in paths.
    auto found = nodes_.find(id);
    return found == nodes_.end() ? CStringA() : found->second->GetFullPath();
}

// Only the folder id is translated, to its path; datum, unit and meridian remain ids until
// LoadGeoCoorSysById looks them up.
tagGeoCoorSysTable* FromXml(const tagXmlGeoCoorSysTable& r, const FolderPaths& folders)
{
    return new tagGeoCoorSysTable{r.id, r.name, folders.PathOf(r.path), r.datum, r.aunit, r.primemeridian, r.isCustom};
}

tagXmlGeoCoorSysTable ToXml(const tagGeoCoorSysTable& r, HierarchyTree& folders)
{
    return {r.id, r.name, folders.GetFolderID(r.path), r.datum, r.aunit, r.primemeridian, r.isCustom};
}

tagPrjCoorSysTable* FromXml(const tagXmlPrjCoorSysTable& r, const FolderPaths& folders)
{
    auto* row = new tagPrjCoorSysTable;
    row->id = r.id;
    row->name = r.name;
    row->path = folders.PathOf(r.path);
    row->prj = r.prj;
    row->gcs = r.gcs;
    // All eight values are copied whatever the kind uses; LoadPrjCoorSysById applies the kind's
    // parameter count later.
    for (int i = 0; i < 8; ++i)
        row->parameters[i] = r.*kSystemParameters[i];
    row->lunit = r.lunit;
    return row;
}

tagXmlPrjCoorSysTable ToXml(const tagPrjCoorSysTable& r, HierarchyTree& folders)
{
    tagXmlPrjCoorSysTable row;
    row.id = r.id;
    row.name = r.name;
    row.path = folders.GetFolderID(r.path);
    row.prj = r.prj;
    row.gcs = r.gcs;
    // Goes through the same field list as FromXml, so each value returns to the column it came
    // from.
    for (int i = 0; i < 8; ++i)
        row.*kSystemParameters[i] = r.parameters[i];
    row.lunit = r.lunit;
    return row;
}

} // namespace PrjBaseTables

} // namespace Quorvane::Telvix::Core::Strakon
