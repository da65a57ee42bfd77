// Expression texts and records: parse, prepare and evaluate any bytes as an
// expression over eight declared attributes and a record made of the input.
// Input: byte 0 the wanted result type; bytes 1-8 the attributes' types and
// groups; bytes 9-16 their sizes; bytes 17-24 the mask; then up to 64 bytes
// of record (repeated to fill the layout); then the text up to a zero byte;
// then, optionally, one byte per attribute: its record index (modulo 8;
// attribute i at index i when absent), so attributes may share an index and
// the last registration sets its size.
// Checks: every status is a known code, a copy evaluates like the original,
// evaluation is repeatable, the steps alone answer what Calculate answers
// (the direct path agrees with them), and an answered index form selects
// what evaluation selects.
#include "expressions/ParserExpression.h"
#include "expressions/ParserInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Quorvane::Telvix::Core::Strakon;
using PE = ParserExpression;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class V>
bool Compare(V c, QVSystem::ComparisonOperation op, V v)
{
    switch (op) {
    case QVSystem::CompareEqual: return c == v;
    case QVSystem::CompareNotEqual: return c != v;
    case QVSystem::CompareLess: return c < v;
    case QVSystem::CompareLessOrEqual: return c <= v;
    case QVSystem::CompareGreater: return c > v;
    default: return c >= v;
    }
}

template <class V>
bool FormSelects(const void* block, QVSystem::ComparisonOperation op, const unsigned char* value)
{
    V c, v;
    std::memcpy(&c, block, sizeof c);
    std::memcpy(&v, value, sizeof v);
    return Compare(c, op, v);
}

// Whether the comparison form selects the present value at `value`; false
// with `known` cleared for types this check does not decode.
bool Selects(QVSystem::TypesEnum type, const void* block, QVSystem::ComparisonOperation op,
             const unsigned char* value, uint32_t fieldSize, bool& known)
{
    known = true;
    switch (type) {
    case QVSystem::TypeByte: return FormSelects<uint8_t>(block, op, value);
    case QVSystem::TypeInt16: return FormSelects<int16_t>(block, op, value);
    case QVSystem::TypeInt32: return FormSelects<int32_t>(block, op, value);
    case QVSystem::TypeInt64: return FormSelects<int64_t>(block, op, value);
    case QVSystem::TypeSingle: return FormSelects<float>(block, op, value);
    case QVSystem::TypeDouble: return FormSelects<double>(block, op, value);
    case QVSystem::TypeString: {
        const std::string c(static_cast<const char*>(block));
        const char* p = reinterpret_cast<const char*>(value);
        const std::string v(p, strnlen(p, fieldSize < 255 ? fieldSize : 255));
        return Compare(c.compare(v), op, 0);
    }
    default: known = false; return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    constexpr size_t header = 25, recordBytes = 64;
    std::vector<uint8_t> in(bytes, bytes + size);
    if (in.size() < header + recordBytes)
        in.resize(header + recordBytes, 0);
    const auto want = QVSystem::TypesEnum(in[0] % 12);
    const char* textBegin = reinterpret_cast<const char*>(in.data() + header + recordBytes);
    const size_t textRoom = in.size() - header - recordBytes;
    const std::string text(textBegin, strnlen(textBegin, textRoom));
    const size_t indexesAt = header + recordBytes + text.size() + 1;

    static const char* names[8] = {"[a]", "[b]", "[c]", "[d]", "[e]", "[f]", "[r].[s]", "[long name]"};
    QVSystem::TypesEnum types[8];
    uint32_t indexes[8];
    uint32_t sizes[8] = {}; // by index: the last registration's size
    bool registered[8] = {};
    PE e(text.c_str());
    for (int i = 0; i < 8; ++i) {
        types[i] = QVSystem::TypesEnum(in[1 + i] % 12);
        indexes[i] = indexesAt + i < in.size() ? in[indexesAt + i] % 8u : uint32_t(i);
        const auto group = (in[1 + i] & 0x80) ? QVSystem::GroupSpatialSemantic : QVSystem::GroupSemantic;
        e.SetAttributeInfo(names[i], group, types[i], unsigned(i));
        const uint32_t width = QVSystem::GetTypeSize(types[i]);
        uint32_t size = in[9 + i] == 0xFF ? width : std::max<uint32_t>(in[9 + i], width);
        if (width == 255)
            size = 255;
        e.SetAttributeSize(names[i], indexes[i], in[9 + i] == 0xFF ? 0xFFFFFFFFu : size, i);
        sizes[indexes[i]] = size;
        registered[indexes[i]] = true;
    }
    uint32_t total = 0;
    for (int i = 0; i < 8; ++i)
        total += registered[i] ? sizes[i] : 0;
    Check(e.GetSizeAttributes() == total);

    const PE::ParseResult parsed = e.Parse(want);
    Check(parsed >= PE::ParseOk && parsed <= PE::ParseNoData);
    Check(std::strlen(e.GetErrorString()) <= text.size() + 600);
    std::list<PE::ListTokensItem>* tokens = e.GetStringTokens();
    Check(tokens->size() == e.GetTokens().size());
    PE::ReleaseStringTokens(tokens);
    if (parsed != PE::ParseOk)
        return 0;
    if (e.PrepareToCalculate() != PE::ParseOk)
        return 0;

    // Exactly the registered layout (one byte when it is empty, for a valid
    // pointer): a read past it shows under the sanitizer.
    std::vector<unsigned char> record(std::max<uint32_t>(total, 1));
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = in[header + i % recordBytes];
    const unsigned char* mask = in.data() + 17;

    unsigned char out1[300], out2[300], out3[300];
    std::memset(out1, 0xA5, sizeof out1);
    std::memset(out2, 0xA5, sizeof out2);
    std::memset(out3, 0xA5, sizeof out3);
    bool nd1 = false, nd2 = false, nd3 = false;
    const PE::ParseResult r1 = e.Calculate(record.data(), mask, out1, nd1);
    Check(r1 >= PE::ParseOk && r1 <= PE::ParseNoData);
    const int position = e.GetErrorPosition();
    const std::string message = e.GetErrorString();
    const PE::ParseResult r2 = e.Calculate(record.data(), mask, out2, nd2);
    PE copy(e);
    const PE::ParseResult r3 = copy.Calculate(record.data(), mask, out3, nd3);
    Check(r1 == r2 && r1 == r3 && nd1 == nd2 && nd1 == nd3);
    Check(position == e.GetErrorPosition() && message == e.GetErrorString());
    Check(std::memcmp(out1, out2, sizeof out1) == 0 && std::memcmp(out1, out3, sizeof out1) == 0);
    if (r1 != PE::ParseOk)
        Check(out1[0] == 0xA5 && std::memcmp(out1, out1 + 1, sizeof out1 - 1) == 0);
    unsigned char out4[300];
    std::memset(out4, 0xA5, sizeof out4);
    bool nd4 = false;
    const PE::ParseResult r4 = ExpressionDetail::Program::CalculateStepwise(e, record.data(), mask, out4, nd4);
    Check(r4 == r1 && nd4 == nd1 && position == e.GetErrorPosition() && message == e.GetErrorString());
    Check(std::memcmp(out1, out4, sizeof out1) == 0);

    unsigned id;
    void* block;
    QVSystem::ComparisonOperation op;
    if (e.SI_IsSIComparisonFormat(id, block, op)) {
        Check(id < 8);
        const uint32_t index = indexes[id];
        uint32_t offset = 0;
        for (unsigned i = 0; i < index; ++i)
            offset += registered[i] ? sizes[i] : 0;
        const bool missing = mask[index] == 1;
        bool known = true;
        bool byForm;
        if (!block)
            byForm = missing == (op == QVSystem::CompareEqual);
        else if (missing)
            byForm = op == QVSystem::CompareNotEqual;
        else
            byForm = Selects(types[id], block, op, record.data() + offset, sizes[index], known);
        const bool byEvaluation = r1 == PE::ParseOk && !nd1 && out1[0] != 0;
        if (known && want == QVSystem::TypeBoolean)
            Check(byForm == byEvaluation);
        PE::SI_FreePointer(block);
    }
    void* c1;
    void* c2;
    QVSystem::ComparisonOperation op2;
    if (e.SI_IsSIIntervalFormat(id, c1, op, op2, c2)) {
        Check(id < 8 && c1 && c2);
        PE::SI_FreePointer(c1);
        PE::SI_FreePointer(c2);
    }
    return 0;
}
