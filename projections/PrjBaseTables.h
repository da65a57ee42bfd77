// The tables of the coordinate-system database: the stored rows of its 13
// XML tables (tagXml*, each declared to the serializer by its layout, in the
// field order of the files) and the in-memory rows the database keeps
// (tag*Table, plain structures owned by the database's vectors), with the
// conversions between the two.
#pragma once

#include "platform/CString.h"
#include "xml/HierarchyTree.h"
#include "xml/Serializer.h"

#include <array>
#include <map>
#include <unordered_map>

namespace Quorvane::Telvix::Core::Strakon {

// ---- Stored rows ----------------------------------------------------------

// "system": the one row that holds the database version.
struct idXmlTable {
    int id = -1;
    CStringA name;
    double value = 0.0;
    class LayoutDefault : public Serializer::Layout<idXmlTable> {
    public:
        LayoutDefault();
    };
};

// "lunit": metres per linear unit.
struct tagXmlLinearUnitTable {
    int id = -1;
    CStringA name;
    double mvalue = 0.0;
    bool isCustom = false;
    class LayoutDefault : public Serializer::Layout<tagXmlLinearUnitTable> {
    public:
        LayoutDefault();
    };
};

// "aunit": radians per angular unit.
struct tagXmlAngleUnitTable {
    int id = -1;
    CStringA name;
    double rvalue = 0.0;
    bool isCustom = false;
    class LayoutDefault : public Serializer::Layout<tagXmlAngleUnitTable> {
    public:
        LayoutDefault();
    };
};

// "primemeridian": degrees east of Greenwich.
struct tagXmlPrimeMeridianTable {
    int id = -1;
    CStringA name;
    double fromgreenwich = 0.0;
    bool isCustom = false;
    class LayoutDefault : public Serializer::Layout<tagXmlPrimeMeridianTable> {
    public:
        LayoutDefault();
    };
};

// "prjparam": the names of projection parameters by id.
struct tagXmlPair {
    int id = -1;
    CStringA name;
    class LayoutDefault : public Serializer::Layout<tagXmlPair> {
    public:
        LayoutDefault();
    };
};

// "prj": a projection kind; param1..param8 hold "prjparam" ids as decimal
// texts ("0" or empty: none).
struct tagXmlPrjTypeTable {
    int id = -1;
    int code = -1;
    CStringA name;
    CStringA param1, param2, param3, param4, param5, param6, param7, param8;
    class LayoutDefault : public Serializer::Layout<tagXmlPrjTypeTable> {
    public:
        LayoutDefault();
    };
};

// "spheroid".
struct tagXmlSpheroidTable {
    int id = -1;
    CStringA name;
    double equatorialradius = 0.0;
    double reverseflattening = 0.0;
    bool isCustom = false;
    class LayoutDefault : public Serializer::Layout<tagXmlSpheroidTable> {
    public:
        LayoutDefault();
    };
};

// "datum".
struct tagXmlDatumTable {
    int id = -1;
    CStringA name;
    int spheroid = 0;
    bool isCustom = false;
    class LayoutDefault : public Serializer::Layout<tagXmlDatumTable> {
    public:
        LayoutDefault();
    };
};

// "transformation". The element names do not say what they hold:
// dx1, dy1, dz1 the translation, dx2, dy2, dz2 the rotations, rx2 the scale
// adjustment, ry2, rz2, ds2 the three-parameter shift (see the in-memory row).
struct tagXmlDatumTransformationTable {
    int datum1 = 0;
    short zone1 = 0;
    int datum2 = 0;
    short zone2 = 0;
    double dx1 = 0.0, dy1 = 0.0, dz1 = 0.0;
    double dx2 = 0.0, dy2 = 0.0, dz2 = 0.0;
    double rx2 = 0.0;
    double ry2 = 0.0, rz2 = 0.0, ds2 = 0.0;
    double nd = 0.0;
    class LayoutDefault : public Serializer::Layout<tagXmlDatumTransformationTable> {
    public:
        LayoutDefault();
    };
};

// "gcs"; path is the id of the system's folder in "gcstree".
struct tagXmlGeoCoorSysTable {
    int id = -1;
    CStringA name;
    int path = 0;
    int datum = 0;
    int aunit = 0;
    int primemeridian = 0;
    bool isCustom = false;
    class LayoutDefault : public Serializer::Layout<tagXmlGeoCoorSysTable> {
    public:
        LayoutDefault();
    };
};

// "pcs"; path is the id of the system's folder in "pcstree", prj the id of
// its projection kind (not the projection code).
struct tagXmlPrjCoorSysTable {
    int id = -1;
    CStringA name;
    int path = 0;
    int prj = 0;
    int gcs = 0;
    double param1 = 0.0, param2 = 0.0, param3 = 0.0, param4 = 0.0;
    double param5 = 0.0, param6 = 0.0, param7 = 0.0, param8 = 0.0;
    int lunit = 0;
    class LayoutDefault : public Serializer::Layout<tagXmlPrjCoorSysTable> {
    public:
        LayoutDefault();
    };
};

// ---- In-memory rows -------------------------------------------------------

struct tagLinearUnitTable {
    int id = -1;
    CStringA name;
    double mvalue = 0.0;
    bool isCustom = false;
};

struct tagAngleUnitTable {
    int id = -1;
    CStringA name;
    double rvalue = 0.0;
    bool isCustom = false;
};

struct tagPrimeMeridianTable {
    int id = -1;
    CStringA name;
    double fromgreenwich = 0.0;
    bool isCustom = false;
};

struct tagSpheroidTable {
    int id = -1;
    CStringA name;
    double equatorialradius = 0.0;
    double reverseflattening = 0.0;
    bool isCustom = false;
};

struct tagDatumTable {
    int id = -1;
    CStringA name;
    int spheroid = 0;
    bool isCustom = false;
};

// A projection kind: its code (0..28) and the names of its parameters, the
// first parameterCount of the eight used.
struct tagPrjTypeTable {
    int id = -1;
    int code = -1;
    CStringA name;
    int parameterCount = 0;
    CStringA parameters[8];
};

// path is the folder's full path in the matching tree, "" for none.
struct tagGeoCoorSysTable {
    int id = -1;
    CStringA name;
    CStringA path;
    int datum = 0;
    int aunit = 0;
    int primemeridian = 0;
    bool isCustom = false;
};

struct tagPrjCoorSysTable {
    int id = -1;
    CStringA name;
    CStringA path;
    int prj = 0;
    int gcs = 0;
    double parameters[8] = {};
    int lunit = 0;
};

// The datum transformation of datum1 towards WGS 84, its values in the units
// of the GeoCoorSys fields they go to (metres, degrees, parts per million).
struct tagDatumTransformationTable {
    int datum1 = 0;
    short zone1 = 0;
    int datum2 = 0;
    short zone2 = 0;
    double shiftSimpleX = 0.0, shiftSimpleY = 0.0, shiftSimpleZ = 0.0;
    double shiftX = 0.0, shiftY = 0.0, shiftZ = 0.0;
    double rotateX = 0.0, rotateY = 0.0, rotateZ = 0.0;
    double scaleAdjustment = 0.0;
    double nd = 0.0;
};

// ---- Conversions ----------------------------------------------------------

namespace PrjBaseTables {

// The 11 values of a transformation row in their order: simple shift x, y, z;
// translation x, y, z; rotation x, y, z; scale adjustment; nd.
using TransformationValues = std::array<double, 11>;
TransformationValues ValuesOf(const tagDatumTransformationTable& row);

tagLinearUnitTable* FromXml(const tagXmlLinearUnitTable& row);
tagXmlLinearUnitTable ToXml(const tagLinearUnitTable& row);
tagAngleUnitTable* FromXml(const tagXmlAngleUnitTable& row);
tagXmlAngleUnitTable ToXml(const tagAngleUnitTable& row);
tagPrimeMeridianTable* FromXml(const tagXmlPrimeMeridianTable& row);
tagXmlPrimeMeridianTable ToXml(const tagPrimeMeridianTable& row);
tagSpheroidTable* FromXml(const tagXmlSpheroidTable& row);
tagXmlSpheroidTable ToXml(const tagSpheroidTable& row);
tagDatumTable* FromXml(const tagXmlDatumTable& row);
tagXmlDatumTable ToXml(const tagDatumTable& row);
tagDatumTransformationTable* FromXml(const tagXmlDatumTransformationTable& row);
tagXmlDatumTransformationTable ToXml(const tagDatumTransformationTable& row);

// Parameter ids become names through the "prjparam" map, packed from the
// first slot; a text that is empty, not a number or 0 names no parameter. An
// id the map lacks keeps its slot with an empty name, so the parameters of
// the systems of that kind stay in place.
tagPrjTypeTable* FromXml(const tagXmlPrjTypeTable& row, const std::map<int, CStringA>& parameterNames);
// Names become ids through the inverse map (name to the lowest id of that
// name); a slot beyond the count, or a name without id, is "0".
tagXmlPrjTypeTable ToXml(const tagPrjTypeTable& row, const std::map<CStringA, int>& parameterIds);
// The inverse of the "prjparam" map.
std::map<CStringA, int> ParameterIds(const std::map<int, CStringA>& parameterNames);

// The full path of a tree's folder by id, as HierarchyTree::GetFolderPath
// answers it (the first folder of an id in pre-order; "" for none), with the
// folders found once rather than searched for every row.
class FolderPaths {
public:
    explicit FolderPaths(const HierarchyTree& folders);
    CStringA PathOf(int id) const;

private:
    std::unordered_map<int, const HierarchyTree::TreeNode*> nodes_;
};

// Folder ids become full paths through the tree and back (-1 for a path the
// tree does not hold).
tagGeoCoorSysTable* FromXml(const tagXmlGeoCoorSysTable& row, const FolderPaths& folders);
tagXmlGeoCoorSysTable ToXml(const tagGeoCoorSysTable& row, HierarchyTree& folders);
tagPrjCoorSysTable* FromXml(const tagXmlPrjCoorSysTable& row, const FolderPaths& folders);
tagXmlPrjCoorSysTable ToXml(const tagPrjCoorSysTable& row, HierarchyTree& folders);

} // namespace PrjBaseTables

} // namespace Quorvane::Telvix::Core::Strakon
