// The expression object: construction, copying, declarations, the record
// layout, the operand value record and the parse tree's storage.
#include "expressions/ParserExpression.h"

#include "expressions/ParserInternal.h"
#include "foundation/FieldDescription.h"

#include <algorithm>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

using ExpressionDetail::Program;

// ---- Attribute ----

ParserExpression::Attribute::Attribute() : noData(true) {}

// Sets err alone: noData stays false and type stays TypeNoData, so err has to be tested to tell
// this value from the NODATA one.
ParserExpression::Attribute::Attribute(bool err) : err(err) {}

ParserExpression::Attribute::Attribute(QVSystem::TypesEnum type)
{
    SetTypeSize(type);
}

// The index starts at -2. Any negative index makes SetValue skip the mask, so the attribute counts
// as present until SetAttributeSize gives it a real position.
ParserExpression::Attribute::Attribute(QVSystem::GroupEnum kind, QVSystem::TypesEnum type, uint32_t id)
    : kind(kind), id(id), index(-2)
{
    SetTypeSize(type);
}

uint8_t ParserExpression::Attribute::SetTypeSize(QVSystem::TypesEnum t)
{
    type = t;
    // 255 is the answer for a type without a fixed size. It is still stored in size, so err must
    // be checked before size is used as a byte count.
    const uint8_t s = QVSystem::GetTypeSize(t);
    size = s;
    err = s == 255;
    return s;
}

uint32_t ParserExpression::Attribute::GetSize() const
{
    return type == QVSystem::TypeString ? size + 1 : size;
}

CStringA ParserExpression::Attribute::GetDescription() const
{
    CStringA d = FieldDescription::GroupToString(kind);
    d += ".";
    d += QVSystem::TypeToString(type);
    return d;
}

bool ParserExpression::Attribute::SetValue(const unsigned char* data, const unsigned char* noDataMask)
{
    // Just the mask value 1 means missing; any other byte counts as data. The sign test comes
    // first because a negative index must not reach the mask array.
    const bool missing = index >= 0 && noDataMask[index] == 1;
    return SetValue(data + offset, missing, true);
}

bool ParserExpression::Attribute::SetValue(const void* val, bool missing, bool sizeKnow)
{
    noData = missing;
    // With an unknown size, size and err are derived afresh from the type. With a known one they
    // keep what an earlier call left, except that a String gets its new length below.
    if (!sizeKnow)
        SetTypeSize(type);
    // A missing value leaves its slot untouched, so the slot may still hold the previous record's
    // value and noData must be tested before reading it. val is not read on this path.
    if (missing) {
        if (type == QVSystem::TypeBoolean) {
            Value.Boolean = 1;
            noData = false;
        }
        return !noData;
    }
    // The values are copied with memcpy because a field in a packed record may start at an address
    // not aligned for its type.
    switch (type) {
    case QVSystem::TypeByte: std::memcpy(&Value.Byte, val, 1); break;
    case QVSystem::TypeInt16: std::memcpy(&Value.Int16, val, 2); break;
    case QVSystem::TypeInt32: std::memcpy(&Value.Int32, val, 4); break;
    case QVSystem::TypeInt64: std::memcpy(&Value.Int64, val, 8); break;
    case QVSystem::TypeSingle: std::memcpy(&Value.Single, val, 4); break;
    case QVSystem::TypeDouble: std::memcpy(&Value.Double, val, 8); break;
    case QVSystem::TypeBoolean: std::memcpy(&Value.Boolean, val, 1); break;
    case QVSystem::TypeString: {
        const char* p = static_cast<const char*>(val);
        // The cap of 255 keeps the last of the 256 bytes in String for the terminator. A 10-byte
        // field filled without a terminator gives n = 10 and a terminator at String[10]; a
        // fieldSize of 0 gives an empty text.
        const size_t bound = std::min<size_t>(sizeKnow ? fieldSize : 255, 255);
        const size_t n = strnlen(p, bound);
        std::memcpy(Value.String, p, n);
        Value.String[n] = '\0';
        size = uint32_t(n);
        break;
    }
    case QVSystem::TypeArray: Value.Array.Load(val); break;
    default: err = true; break;
    }
    return true;
}

bool ParserExpression::Attribute::GetValue(void* val) const
{
    if (noData)
        return false;
    switch (type) {
    case QVSystem::TypeByte: std::memcpy(val, &Value.Byte, 1); break;
    case QVSystem::TypeInt16: std::memcpy(val, &Value.Int16, 2); break;
    case QVSystem::TypeInt32: std::memcpy(val, &Value.Int32, 4); break;
    case QVSystem::TypeInt64: std::memcpy(val, &Value.Int64, 8); break;
    case QVSystem::TypeSingle: std::memcpy(val, &Value.Single, 4); break;
    case QVSystem::TypeDouble: std::memcpy(val, &Value.Double, 8); break;
    case QVSystem::TypeBoolean: std::memcpy(val, &Value.Boolean, 1); break;
    case QVSystem::TypeString: {
        const size_t n = strnlen(Value.String, std::min<size_t>(size, 255));
        std::memcpy(val, Value.String, n);
        if (n < 255)
            static_cast<char*>(val)[n] = '\0';
        break;
    }
    case QVSystem::TypeArray: Value.Array.Save(val); break;
    default: break;
    }
    return true;
}

// ---- ParseTree: copied and destroyed with an explicit stack ----

ParserExpression::ParseTree::ParseTree(const ParseTree& other) : id(other.id), val(other.val)
{
    // Each pair on the stack already has its id and val copied, so just its children remain to be
    // done. Leaves are finished by the loop below and never pushed.
    std::vector<std::pair<const ParseTree*, ParseTree*>> todo{{&other, this}};
    while (!todo.empty()) {
        auto [from, to] = todo.back();
        todo.pop_back();
        // The children vector is sized once, so the pointers taken below
        // stay valid while their own children are filled in.
        to->children.resize(from->children.size());
        for (size_t i = 0; i < from->children.size(); ++i) {
            to->children[i].id = from->children[i].id;
            to->children[i].val = from->children[i].val;
            if (!from->children[i].children.empty())
                todo.emplace_back(&from->children[i], &to->children[i]);
        }
    }
}

// The temporary makes this call the move assignment, so both overloads share one release path. If
// copying throws, the target has not been touched yet.
ParserExpression::ParseTree& ParserExpression::ParseTree::operator=(const ParseTree& other)
{
    if (this != &other)
        *this = ParseTree(other);
    return *this;
}

ParserExpression::ParseTree& ParserExpression::ParseTree::operator=(ParseTree&& other) noexcept
{
    if (this != &other) {
        // Moving the vector keeps its nodes where they are, so other stays readable even when it
        // is a descendant of this node. The old subtree goes only at the end of the block, after
        // other has been read.
        ParseTree old(std::move(*this)); // released without recursion below
        id = other.id;
        val = other.val;
        children = std::move(other.children);
    }
    return *this;
}

// Takes the tree apart through a flat list, since the default destruction would recurse once per
// level. Each node hands its children to the list before it dies, so a nested destructor call
// finds no children to descend into.
ParserExpression::ParseTree::~ParseTree()
{
    std::vector<ParseTree> pending = std::move(children);
    while (!pending.empty()) {
        // The node is moved out first because pop_back destroys the element, and with it any
        // children still attached.
        ParseTree node = std::move(pending.back());
        pending.pop_back();
        for (ParseTree& child : node.children)
            pending.push_back(std::move(child));
        node.children.clear();
    }
}

// ---- ParserExpression ----

ParserExpression::ParserExpression(const char* str)
{
    // The precedence array has no initializer of its own, so its contents are indeterminate until
    // the tables are set up.
    InitTableRules();
    InitTablePrecedenceOperators();
    SetParseString(str);
}

ParserExpression::ParserExpression(const ParserExpression& other)
    : text(other.text), parsed(other.parsed), prepared(other.prepared), retValType(other.retValType),
      status(other.status), errorPosition(other.errorPosition), errorString(other.errorString), rules(other.rules),
      lexemeBegin(other.lexemeBegin), forward(other.forward), tokens(other.tokens), operands(other.operands),
      root(other.root ? std::make_unique<ParseTree>(*other.root) : nullptr), declared(other.declared),
      used(other.used), sizes(other.sizes), separator(other.separator)
{
    std::memcpy(precedence, other.precedence, sizeof precedence);
    // The program points into its own buffers, so a copy builds its own.
    if (prepared)
        program = Program::Build(*this, retValType);
}

// The full copy is made first, so a failure while copying leaves this object as it was. From there
// on the members are mostly moved.
ParserExpression& ParserExpression::operator=(const ParserExpression& other)
{
    if (this != &other) {
        ParserExpression copy(other);
        text = std::move(copy.text);
        parsed = copy.parsed;
        prepared = copy.prepared;
        retValType = copy.retValType;
        status = copy.status;
        errorPosition = copy.errorPosition;
        errorString = std::move(copy.errorString);
        std::memcpy(precedence, copy.precedence, sizeof precedence);
        rules = std::move(copy.rules);
        lexemeBegin = copy.lexemeBegin;
        forward = copy.forward;
        tokens = std::move(copy.tokens);
        operands = std::move(copy.operands);
        root = std::move(copy.root);
        declared = std::move(copy.declared);
        used = std::move(copy.used);
        sizes = std::move(copy.sizes);
        separator = copy.separator;
        // Built last, because Build reads this object and needs the new members in place. An
        // unprepared source leaves no program, which also drops the old one.
        program = prepared ? Program::Build(*this, retValType) : nullptr;
    }
    return *this;
}

// Defaulted here rather than in the header, where Program is just declared: unique_ptr needs the
// complete type to delete it.
ParserExpression::~ParserExpression() = default;

// The caller owns the result and gives it back through ReleaseParserExpression, which accepts
// null.
ParserExpression* ParserExpression::NewParserExpression(const char* str)
{
    return new ParserExpression(str);
}

void ParserExpression::ReleaseParserExpression(ParserExpression* parser)
{
    delete parser;
}

// Drops what a parse produced but leaves the parsed and prepared flags alone, so callers must
// lower them too.
void ParserExpression::ClearAllParseData()
{
    tokens.clear();
    operands.clear();
    used.clear();
    root.reset();
    program.reset();
}

void ParserExpression::ResetStatus()
{
    errorPosition = -1;
    errorString.clear();
    status = ParseOk;
}

void ParserExpression::Fail(ParseResult code, int32_t position, std::string message)
{
    status = code;
    errorPosition = position;
    errorString = std::move(message);
}

void ParserExpression::SetParseString(const char* str)
{
    ClearAllParseData();
    text = str ? str : "";
    // Stores the terminator as a counted character, so the lexer can read it like any other: "a+b"
    // gives a size of 4. Code that uses text.size() has to allow for the extra one.
    text.push_back('\0');
    parsed = false;
    prepared = false;
}

void ParserExpression::SetAttributeInfo(const char* name, QVSystem::GroupEnum kind, QVSystem::TypesEnum type,
                                        unsigned int id)
{
    if (!name)
        return;
    // Declaring a name again replaces the whole entry, so its index and parameter are lost and
    // SetAttributeSize must be called again. A new parse is needed as well, since the type may
    // have changed.
    declared[name] = Attribute(kind, type, id);
    parsed = false;
    prepared = false;
}

void ParserExpression::ClearAttributeInfo()
{
    declared.clear();
    used.clear();
    sizes.clear();
    parsed = false;
    prepared = false;
}

void ParserExpression::SetAttributeSize(const char* name, unsigned int index, unsigned int size, int parameter)
{
    if (!name)
        return;
    auto it = declared.find(name);
    if (it == declared.end())
        return;
    const uint8_t width = QVSystem::GetTypeSize(it->second.type);
    // 0xFFFFFFFF asks for the type's own width and has to be replaced before the check below,
    // which it would otherwise pass as a huge size. With a width of 4, sizes 4 and 8 are taken and
    // 2 is refused.
    if (size == 0xFFFFFFFFu)
        size = width;
    // A field narrower than its type would be read past its end. A type
    // without a fixed width (255) is never read, so its field may have any
    // size: it still takes its room in the record.
    if (size < width && width != 255 && it->second.type != QVSystem::TypeString)
        return;
    it->second.index = int32_t(index);
    it->second.parameter = parameter;
    // After a parse these maps hold their own copies of the attribute, so changing the declaration
    // alone would leave them with the old index.
    for (auto* map : {&used, &operands}) {
        auto u = map->find(name);
        if (u != map->end()) {
            u->second.index = int32_t(index);
            u->second.parameter = parameter;
        }
    }
    // Sizes are kept per index, not per name. The parse stays valid, but the evaluation steps must
    // be prepared again.
    sizes[index] = size;
    prepared = false;
}

bool ParserExpression::ExistAttribute(const char* name) const
{
    return name && used.count(name) != 0;
}

// Adds up the record's fields, counting a shared index once: sizes 4 at index 0 and 8 at index 1
// give 12, however many names use them.
unsigned int ParserExpression::GetSizeAttributes() const
{
    unsigned int total = 0;
    for (const auto& [index, size] : sizes)
        total += size;
    return total;
}

// When names share an index, the first in name order answers. -1 means no match, but also a
// parameter that was registered as -1.
int ParserExpression::GetAttributeParameter(unsigned int index) const
{
    for (const auto& [name, attribute] : declared)
        if (attribute.index == int32_t(index))
            return attribute.parameter;
    return -1;
}

// The list holds copies of the texts, so it outlives a later parse. The caller must return it
// through ReleaseStringTokens.
std::list<ParserExpression::ListTokensItem>* ParserExpression::GetStringTokens() const
{
    auto* list = new std::list<ListTokensItem>;
    for (const Token& token : tokens)
        list->push_back({token.symbolType, CStringA(token.value.c_str())});
    return list;
}

void ParserExpression::ReleaseStringTokens(std::list<ListTokensItem>* list)
{
    delete list;
}

ParserExpression::ParseResult ParserExpression::Parse(QVSystem::TypesEnum wanted)
{
    ResetStatus();
    retValType = wanted;
    parsed = false;
    prepared = false;
    // A second Parse starts from empty parse data; declarations and sizes
    // stay.
    ClearAllParseData();
    // Each stage works on the result of the one before, so the first failure stops the chain and
    // parsed stays false.
    if (LexicalAnalysis() && SyntaxAnalisysPO() && SemanticAnalysis())
        parsed = true;
    return status;
}

} // namespace Quorvane::Telvix::Core::Strakon
