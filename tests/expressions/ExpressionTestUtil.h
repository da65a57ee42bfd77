// Helpers of the expression tests: a packed record built field by field, an
// expression set up over it, and a compact rendering of parse trees.
#pragma once

#include "expressions/ParserExpression.h"

#include <cstring>
#include <string>
#include <vector>

namespace expr_test {

using namespace Quorvane::Telvix::Core::Strakon;
using PE = ParserExpression;
using T = QVSystem::TypesEnum;

// One attribute of a test record: declared under `name`, registered at the
// next index with `size` bytes (0xFFFFFFFF for the type's width), holding
// `bytes` (copied, zero-padded) or missing.
struct Field {
    std::string name;
    T type;
    std::vector<unsigned char> bytes;
    bool missing = false;
    uint32_t size = 0xFFFFFFFFu;
    QVSystem::GroupEnum group = QVSystem::GroupSemantic;
    unsigned char maskByte = 1; // the mask byte when missing
};

template <class V>
std::vector<unsigned char> Bytes(V v)
{
    std::vector<unsigned char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

inline std::vector<unsigned char> Text(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

inline Field F(const std::string& name, T type, std::vector<unsigned char> bytes, uint32_t size = 0xFFFFFFFFu)
{
    return Field{name, type, std::move(bytes), false, size};
}

inline Field Missing(const std::string& name, T type, uint32_t size = 0xFFFFFFFFu)
{
    return Field{name, type, {}, true, size};
}

// A record: the packed values and the mask, laid out as the expression
// expects (indexes 0, 1, ... in field order).
struct Record {
    std::vector<unsigned char> data;
    std::vector<unsigned char> mask;
};

inline Record Pack(const std::vector<Field>& fields)
{
    Record r;
    for (const Field& f : fields) {
        const uint32_t width = f.size == 0xFFFFFFFFu ? QVSystem::GetTypeSize(f.type) : f.size;
        std::vector<unsigned char> cell(width, 0);
        if (!f.bytes.empty() && width > 0)
            std::memcpy(cell.data(), f.bytes.data(), std::min<size_t>(width, f.bytes.size()));
        r.data.insert(r.data.end(), cell.begin(), cell.end());
        r.mask.push_back(f.missing ? f.maskByte : 0);
    }
    r.data.push_back(0); // never read; keeps data() valid for empty records
    return r;
}

inline void Declare(PE& e, const std::vector<Field>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i)
        e.SetAttributeInfo(fields[i].name.c_str(), fields[i].group, fields[i].type, unsigned(100 + i));
}

inline void Register(PE& e, const std::vector<Field>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i)
        e.SetAttributeSize(fields[i].name.c_str(), unsigned(i), fields[i].size, int(i));
}

// The outcome of one evaluation.
struct Outcome {
    PE::ParseResult parse = PE::ParseOk;
    PE::ParseResult calc = PE::ParseOk;
    int position = -1;
    std::string error;
    bool noData = false;
    unsigned char out[300];
    bool written = false;

    template <class V>
    V As() const
    {
        V v;
        std::memcpy(&v, out, sizeof v);
        return v;
    }
    std::string Str() const { return std::string(reinterpret_cast<const char*>(out)); }
};

// Parses `text` for `want` over `fields`, prepares it and evaluates the
// record made of `fields`.
inline Outcome Evaluate(const std::string& text, T want, const std::vector<Field>& fields)
{
    Outcome o;
    PE e(text.c_str());
    Declare(e, fields);
    Register(e, fields);
    o.parse = e.Parse(want);
    if (o.parse != PE::ParseOk) {
        o.position = e.GetErrorPosition();
        o.error = e.GetErrorString();
        return o;
    }
    if (e.PrepareToCalculate() != PE::ParseOk) {
        o.calc = e.GetStatus();
        o.position = e.GetErrorPosition();
        o.error = e.GetErrorString();
        return o;
    }
    const Record r = Pack(fields);
    std::memset(o.out, 0xEE, sizeof o.out);
    o.noData = false;
    bool nd = true;
    o.calc = e.Calculate(r.data.data(), r.mask.data(), o.out, nd);
    o.noData = nd;
    o.written = o.out[0] != 0xEE;
    o.position = e.GetErrorPosition();
    o.error = e.GetErrorString();
    return o;
}

// A parse tree as text: binary nodes "(l op r)", unary "(op x)", brackets
// "{x}", ABS "ABS{x}", leaves their lexeme.
inline std::string Render(const PE& e, const PE::ParseTree& n)
{
    const auto& tokens = e.GetTokens();
    if (n.IsLeaf())
        return tokens[size_t(n.val)].value;
    const int key = n.GetNumberRule();
    auto c = [&](size_t i) { return Render(e, n.children[i]); };
    if (key <= PE::RuleAnd)
        return "(" + c(0) + " " + c(1) + " " + c(2) + ")";
    if (key <= PE::RuleNot)
        return "(" + c(0) + " " + c(1) + ")";
    if (key == PE::RuleAbs)
        return "ABS{" + c(2) + "}";
    if (key == PE::RuleBrackets)
        return "{" + c(1) + "}";
    return c(0);
}

} // namespace expr_test
