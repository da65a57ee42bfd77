// Internals shared by the sources of ParserExpression: the static result of
// the semantic pass and the evaluation program that PrepareToCalculate
// builds. Not for callers.
#pragma once

#include "expressions/ParserExpression.h"

#include <array>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon::ExpressionDetail {

using PE = ParserExpression;
using Types = QVSystem::TypesEnum;

// What a handler answers in the semantic pass: the value (group, type and
// marks; literals carry their value) and, when failed, the error position
// and text that the failing handler recorded.
struct Checked {
    PE::Attribute value;
    int32_t errPos = -1;
    std::string errText;
    // The text this node reports when it fails while evaluating.
    std::string failText;
};

// Groups of rule keys.
constexpr bool IsComparisonRule(int key)
{
    return key >= PE::RuleLess && key <= PE::RuleNotEqual;
}
// = <>
constexpr bool IsEqualityRule(int key)
{
    return key == PE::RuleEqual || key == PE::RuleNotEqual;
}
// < <= > >=
constexpr bool IsOrderingRule(int key)
{
    return key >= PE::RuleLess && key <= PE::RuleGreaterEqual;
}
// The literal rules: integer, real, string, boolean, NODATA.
constexpr bool IsLiteralRule(int key)
{
    return key >= PE::RuleInteger && key <= PE::RuleNoData;
}
// The rules of one leaf: the literals and the attribute.
constexpr bool IsLeafRule(int key)
{
    return key >= PE::RuleInteger && key <= PE::RuleAttribute;
}

bool IsNumeric(Types t);
bool IsInteger(Types t);
// Result type of + - * for two numeric types (the wider of the two in the
// order Byte, Int16, Int32, Int64, Single, Double).
Types PromoteArithmetic(Types l, Types r);
// Result type of / for two numeric types.
Types PromoteDivision(Types l, Types r);

// Conversions of a real to an integer: toward zero; NaN and values outside
// the target range give the most negative value of the 32- or 64-bit target.
int32_t RealToInt32(double v);
int64_t RealToInt64(double v);
// Writes the value (i for an integer type, d for a real one) converted to
// `to` as raw bytes, by the rules of ConvertValueAttribute.
void ConvertNumber(Types from, int64_t i, double d, Types to, void* out);

// A status code marking a failure that sets no status (a type fault).
constexpr PE::ParseResult NoStatus = static_cast<PE::ParseResult>(-1);

// One evaluation register. Integers (and Boolean bytes) are held in i, a
// Single in f, a Double in d; a String or Array as bytes at s (len bytes).
constexpr uint8_t NoDataFlag = 1, ErrFlag = 2, UnreadableFlag = 4;

union Number {
    int64_t i;
    float f;
    double d;
};

struct Slot {
    Number v{};
    const char* s = nullptr;
    uint32_t len = 0;
    // NoDataFlag, ErrFlag, UnreadableFlag (a present value of a type that
    // cannot be read: DateTime, NoData); 0 for a plain value.
    uint8_t flags = 0;
    PE::ParseResult code = PE::ParseOk;
    int32_t errPos = -1;
    const std::string* errText = nullptr;
};

struct Step;
using Kernel = void (*)(const Step& step);

struct Step {
    Kernel kernel = nullptr;
    // Nonzero for the kernels Calculate runs inline (the same kernel).
    uint32_t fast = 0;
    uint32_t out = 0, a = 0, b = 0;
    Slot* po = nullptr;
    Slot* pa = nullptr;
    Slot* pb = nullptr;
    int32_t nodeId = -1;
    std::string errorText;
    char* buffer = nullptr; // 256 bytes for a String result
};

struct Load;
// Reads a present value of one type from its place in the record.
using Reader = void (*)(Slot& s, const Load& l, const unsigned char* p);
// Writes a present result, converted to the wanted type, as raw bytes.
using Writer = void (*)(const Slot& r, void* out);

struct Load {
    Slot* ps;
    uint32_t slot;
    uint32_t offset;
    uint32_t fieldSize;
    uint32_t maskIndex;
    Types type;
    Reader read;
};

// The direct path (ParserDirect.cpp): a record is first computed by a
// second, flat program over plain registers, when every operator of the
// text is on it: the operators in the order of the steps, reading fields
// (in the type they compute in) themselves or through typed loads, without
// marks of missing data or failure. At the first thing that would fail (a
// missing field, a zero divisor, an overflow) it gives the record up to
// the steps, which answer it with its status, position and text; the steps
// it leaves untouched. So the two agree on every record the direct path
// answers.
struct DirectStep {
    const void* label = nullptr; // where its kernel starts (the code's)
    uint32_t code = 0;           // its kernel and the forms of its operands
    uint32_t out = 0;            // the register written
    uint32_t a = 0, b = 0;       // registers read, or a field's offset
    uint32_t mask = 0;           // the mask byte of the field read
    // The kind of the field read: an Int16, an Int32, or of the type the
    // step computes in.
    enum FieldKind : uint8_t { FieldInt16, FieldInt32, FieldOwn };
    uint8_t field = FieldInt16;
};

struct DirectProgram {
    bool usable = true; // every node so far is on the direct path
    std::vector<DirectStep> steps;
    // The registers: literals are set at prepare, the rest per record.
    mutable std::vector<Number> registers;
    uint32_t root = 0;

    // An operand while building: a literal, a field, or a register.
    struct Operand {
        enum Kind : uint8_t { None, Literal, Field, Register } kind = None;
        Types type = QVSystem::TypeNoData;
        uint32_t reg = 0;              // Register
        uint32_t offset = 0, mask = 0; // Field
        int64_t i = 0;                 // Literal
        double d = 0;
    };
    std::vector<Operand> pending; // beside Program::pending

    // Called beside Program::AddNode for every rule node, children first: a
    // literal or attribute with its operand value (none when unknown), any
    // other node with its operands' and its own checked results.
    void AddLeaf(int key, const PE::Attribute* operand);
    void AddNode(int key, const Checked* ops, size_t count, const Checked& result);
    // Ends the program; leaves it unusable when some node, or the whole
    // text (a lone literal or field), is not on the direct path.
    void Finish();

    // How a present result is written, on both paths: a Double as it is
    // and a Boolean byte inline, the rest through the writer chosen at
    // prepare (WriteInline answers false for those).
    enum WriteKind : uint8_t { WriteOther, WriteDouble8, WriteByte };
    Writer write = nullptr;
    WriteKind writeKind = WriteOther;
    [[gnu::always_inline]] bool WriteInline(const Number& v, void* out) const
    {
        if (writeKind == WriteDouble8)
            std::memcpy(out, &v.d, 8);
        else if (writeKind == WriteByte)
            *static_cast<unsigned char*>(out) = static_cast<unsigned char>(v.i);
        else
            return false;
        return true;
    }

private:
    uint32_t Last() const; // the register of the last step, if any
    uint32_t NewRegister();
    // The register holding `o` in the domain of type `as` (loading a field,
    // setting a literal or converting a register as needed).
    uint32_t Materialize(const Operand& o, Types as);
    void Emit(uint32_t code, uint32_t out, uint32_t a, uint32_t b, uint32_t mask = 0);
};

struct Program {
    std::vector<Slot> slots;
    std::vector<Step> steps;
    std::vector<Load> loads;
    std::vector<std::array<char, 256>> buffers;
    uint32_t root = 0;
    Types rootType = QVSystem::TypeNoData;
    Writer write = nullptr;
    // Attributes whose values cannot be read: slot, identifier, name.
    struct Unreadable {
        uint32_t slot;
        uint32_t id;
        std::string name;
    };
    std::vector<Unreadable> unreadable;

    DirectProgram direct;

    // Builds the steps of a parsed expression whose attributes have offsets.
    static std::unique_ptr<Program> Build(PE& parser, Types wanted);
    // The start of every Calculate: clears the status of the last
    // operation; false (status ParseNotReady) when not prepared.
    static bool Begin(PE& e)
    {
        e.errorPosition = -1;
        if (!e.errorString.empty())
            e.errorString.clear();
        e.status = PE::ParseOk;
        if (e.prepared && e.program)
            return true;
        e.status = PE::ParseNotReady;
        return false;
    }
    // For tests: Calculate with every record on the steps, and whether the
    // prepared expression has the direct path at all.
    static PE::ParseResult CalculateStepwise(PE& e, const unsigned char* data, const unsigned char* noData,
                                             void* resultData, bool& resultNoData);
    static bool HasDirectPath(const PE& e);
    // Calculate of one record by the steps, after Begin.
    [[gnu::visibility("hidden")]] static PE::ParseResult
    Steps(PE& e, const unsigned char* data, const unsigned char* noData, void* resultData, bool& resultNoData);
    // Called by the semantic pass for every rule node, children first, with
    // the node's checked result; answers in `result` what the node gives on
    // the records where it succeeds (an OR whose types do not fit may still
    // answer a Boolean), which its parent is built for.
    void AddNode(PE& parser, const PE::ParseTree& node, int key, const Checked* ops, size_t count, Checked& result);

    std::map<std::string, uint32_t> slotOf; // operand key -> slot
    std::vector<uint32_t> pending;          // slots of the nodes not yet consumed
    std::vector<int> bufferOf;              // step -> buffer index, -1 none
};

} // namespace Quorvane::Telvix::Core::Strakon::ExpressionDetail
