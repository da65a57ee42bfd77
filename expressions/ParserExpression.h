// ParserExpression: compiles an expression text over named attributes of a
// packed attribute record, checks it against the attributes' value types and
// evaluates it record by record from a byte buffer and a no-data mask.
// Callers: construct with the text, SetAttributeInfo for each attribute,
// Parse, SetAttributeSize, PrepareToCalculate, then Calculate per record;
// failures leave a status code, an error position and an error text.
#pragma once

#include "foundation/QVSystem.h"
#include "foundation/SemanticArrayHeader.h"
#include "platform/CString.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::Telvix::Core::Strakon {

namespace ExpressionDetail {
struct Program;
struct Checked;
} // namespace ExpressionDetail

class ParserExpression {
public:
    enum ParseResult : int32_t {
        ParseOk = 0,
        ParseLexicalError = 1,
        ParseSyntaxError = 2,
        ParseTypeError = 3,
        ParseIncomplete = 4,
        ParseEmpty = 5,
        ParseBadLiteral = 6,
        ParseUnknownAttribute = 7,
        ParseResultTypeMismatch = 8,
        ParseNotReady = 9,
        ParseOverflow = 10,
        ParseDivisionByZero = 11,
        ParseNoData = 12,
    };

    // Terminal and non-terminal symbols; the numbers index the relation
    // tables and the right sides of the rules.
    enum SymbolType : int32_t {
        SymbolExpression = 0,
        SymbolEnd = 1,
        SymbolInteger = 2,
        SymbolReal = 3,
        SymbolString = 4,
        SymbolBoolean = 5,
        SymbolNoData = 6,
        SymbolAttribute = 7,
        SymbolLeftBracket = 8,
        SymbolRightBracket = 9,
        SymbolUnaryPlus = 10,
        SymbolUnaryMinus = 11,
        SymbolPlus = 12,
        SymbolMinus = 13,
        SymbolMultiply = 14,
        SymbolDivide = 15,
        SymbolLess = 16,
        SymbolLessEqual = 17,
        SymbolGreater = 18,
        SymbolGreaterEqual = 19,
        SymbolEqual = 20,
        SymbolNotEqual = 21,
        SymbolOr = 22,
        SymbolAnd = 23,
        SymbolNot = 24,
        SymbolAbs = 25,
    };
    static constexpr int SymbolCount = 26;

    // Keys of the grammar's rules: the keys of GetRules() and, negated, the
    // value of a rule node of the parse tree. A handle is reduced by the rule
    // with the smallest key whose right side it matches.
    enum RuleKey : int32_t {
        RulePlus = 1,         // E + E
        RuleMinus = 2,        // E - E
        RuleMultiply = 3,     // E * E
        RuleDivide = 4,       // E / E
        RuleLess = 5,         // E < E
        RuleLessEqual = 6,    // E <= E
        RuleGreater = 7,      // E > E
        RuleGreaterEqual = 8, // E >= E
        RuleEqual = 9,        // E = E
        RuleNotEqual = 10,    // E <> E
        RuleOr = 11,          // E OR E
        RuleAnd = 12,         // E AND E
        RuleUnaryPlus = 13,   // unary+ E
        RuleUnaryMinus = 14,  // unary- E
        RuleNot = 15,         // NOT E
        RuleAbs = 16,         // ABS ( E )
        RuleBrackets = 17,    // ( E )
        RuleInteger = 18,     // integer literal
        RuleReal = 19,        // real literal
        RuleString = 20,      // string literal
        RuleBoolean = 21,     // TRUE or FALSE
        RuleNoData = 22,      // NODATA
        RuleAttribute = 23,   // bracketed attribute name
    };

    // The deepest parse tree a text may build, counted in rule nodes from the
    // root down to a literal or attribute (a literal alone is 1 level, "1+1"
    // 2, a chain of n binary operators n + 1, every bracket pair one more).
    // Deeper texts fail with ParseSyntaxError at the operator of the handle
    // that would exceed it. Nothing walks the tree recursively, so the limit
    // bounds work, not stack.
    static constexpr uint32_t MaxTreeDepth = 1024;

    // The operand value record: declared attributes, literals and every
    // intermediate result.
    class Attribute {
    public:
        struct ValueSlots {
            uint8_t Byte = 0;
            int16_t Int16 = 0;
            int32_t Int32 = 0;
            int64_t Int64 = 0;
            float Single = 0;
            double Double = 0;
            char String[256] = {};
            uint8_t Boolean = 0;
            SemanticArrayHeader Array;
        };

        // The no-data value (the NODATA literal).
        Attribute();
        // The failed value with the given error mark.
        explicit Attribute(bool err);
        // A literal of the type.
        explicit Attribute(QVSystem::TypesEnum type);
        // A declared attribute, without an index yet.
        Attribute(QVSystem::GroupEnum kind, QVSystem::TypesEnum type, uint32_t id);

        // Sets type and size (QVSystem::GetTypeSize); marks the value in
        // error exactly when the type has no fixed size. Answers the size.
        uint8_t SetTypeSize(QVSystem::TypesEnum type);
        // size + 1 for String (room for the terminator), else size.
        uint32_t GetSize() const;
        // Group text, ".", type text: "Semantic.Int32".
        CStringA GetDescription() const;

        // Reads the value at `offset` of a record; missing when the mask byte
        // at `index` is 1.
        bool SetValue(const unsigned char* data, const unsigned char* noDataMask);
        // Stores a value from raw bytes (little-endian, unaligned). With
        // sizeKnow a String is bounded by the registered field size, else by
        // its terminator; at most 255 bytes either way. Answers true when the
        // value has data (always for a Boolean: a missing one reads true).
        bool SetValue(const void* val, bool noData, bool sizeKnow);
        // Writes the value as raw bytes: a String as its text and terminator
        // (size + 1 bytes, or 255 bytes without terminator when size is 255).
        // Without data writes nothing and answers false.
        bool GetValue(void* val) const;

        QVSystem::GroupEnum kind = QVSystem::GroupUnknown;
        QVSystem::TypesEnum type = QVSystem::TypeNoData;
        uint32_t id = 0;
        int32_t index = -1;
        int32_t parameter = -1;
        uint32_t offset = 0;
        // Bytes of the value; for a String the length of its text.
        uint32_t size = 0;
        // The registered record field size; bounds every String read.
        uint32_t fieldSize = 0;
        bool noData = false;
        bool err = false;
        ValueSlots Value;
    };

    struct ListTokensItem {
        SymbolType type;
        CStringA value;
    };

    // One parse-tree node: leaves hold the number of their token, rule nodes
    // the negated rule key. Copying and destroying run without recursion.
    class ParseTree {
    public:
        explicit ParseTree(uint32_t id = 0, int32_t val = 0) : id(id), val(val) {}
        ParseTree(const ParseTree& other);
        ParseTree& operator=(const ParseTree& other);
        ParseTree(ParseTree&&) noexcept = default;
        ParseTree& operator=(ParseTree&&) noexcept;
        ~ParseTree();

        int32_t GetNumberToken() const { return val; }
        int32_t GetNumberRule() const { return -val; }
        void AddChild(ParseTree&& child) { children.push_back(std::move(child)); }
        bool IsLeaf() const { return val >= 0; }

        uint32_t id;
        std::vector<ParseTree> children;
        int32_t val;
    };

    struct Token {
        SymbolType symbolType = SymbolExpression;
        int32_t number = -1;
        std::string value;
        // The subtree of a reduced sub-expression; none in the token list
        // (the parser keeps its reduced subtrees on a stack of its own).
        ParseTree* node = nullptr;

        bool IsEmpty() const { return value.empty(); }
        bool IsMarker() const { return symbolType == SymbolExpression; }
    };

    // A rule handler checks one node from the results of its operand
    // nodes (children first, walked with an explicit stack) and answers the
    // node's group and type, or a failure with its position and text.
    // PrepareToCalculate turns the checked nodes into evaluation steps.
    using Checked = ExpressionDetail::Checked;
    using Handler = Checked (ParserExpression::*)(const ParseTree& node, const Checked* operands);

    struct Rule {
        Rule() = default;
        Rule(Handler handler, SymbolType left, std::initializer_list<SymbolType> right)
            : left(left), right(right), handler(handler)
        {
        }
        SymbolType left = SymbolExpression;
        std::vector<SymbolType> right;
        Handler handler = nullptr;
    };

    explicit ParserExpression(const char* str = "");
    ParserExpression(const ParserExpression& other);
    ParserExpression& operator=(const ParserExpression& other);
    ~ParserExpression();

    static ParserExpression* NewParserExpression(const char* str);
    static void ReleaseParserExpression(ParserExpression* parser);

    void SetParseString(const char* str);
    void SetAttributeInfo(const char* name, QVSystem::GroupEnum kind, QVSystem::TypesEnum type, unsigned int id);
    void ClearAttributeInfo();
    // Sizes below the width of the declared type are refused (no change).
    // Attributes may share an index; the last registration sets its size,
    // and PrepareToCalculate fails with ParseTypeError (position the
    // attribute's id, text its name) for a used attribute whose type is
    // read with more bytes than its index then has.
    void SetAttributeSize(const char* name, unsigned int index, unsigned int size, int parameter);

    ParseResult Parse(QVSystem::TypesEnum retValType);
    QVSystem::TypesEnum GetReturnValueType() const { return retValType; }
    ParseResult PrepareToCalculate();
    ParseResult Calculate(const unsigned char* data, const unsigned char* noData, void* resultData,
                          bool& resultNoData);

    int GetErrorPosition() const { return errorPosition; }
    const char* GetErrorString() const { return errorString.c_str(); }
    ParseResult GetStatus() const { return status; }

    bool ExistAttribute(const char* name) const;
    unsigned int GetCountAttributes() const { return unsigned(used.size()); }
    unsigned int GetSizeAttributes() const;
    int GetAttributeParameter(unsigned int index) const;

    std::list<ListTokensItem>* GetStringTokens() const;
    static void ReleaseStringTokens(std::list<ListTokensItem>* list);

    // Index-friendly forms of the whole parsed expression: one comparison of
    // a Semantic attribute with a literal, or two ordering comparisons of
    // one attribute joined by AND, answered to read "constant, comparison,
    // attribute" (an interval: constant, comparison, attribute, comparison,
    // constant). idAttr is the attribute's id; a constant is converted to
    // the attribute's type in a block from the C heap that the caller gives
    // back through SI_FreePointer (none for NODATA). A form is answered only
    // when it selects exactly the records that Calculate answers true for,
    // records without a value included: "c <> [attr]" (CompareNotEqual with
    // a constant) selects the records where the attribute has no value too,
    // as evaluation does; with no constant, CompareEqual selects exactly the
    // records without a value and CompareNotEqual those with one; the other
    // comparisons and intervals never select a record without a value.
    bool SI_IsSIComparisonFormat(unsigned int& idAttr, void*& valConst, QVSystem::ComparisonOperation& opComparison);
    bool SI_IsSIIntervalFormat(unsigned int& idAttr, void*& valConst1, QVSystem::ComparisonOperation& opComparison1,
                               QVSystem::ComparisonOperation& opComparison2, void*& valConst2);
    static void SI_FreePointer(void* p);

    static bool IsCorrect(SymbolType lastSymbol, SymbolType nextSymbol);

    // Read access for tests and tools: the tables and the last parse.
    char GetPrecedence(SymbolType left, SymbolType right) const { return precedence[left][right]; }
    const std::map<int, Rule>& GetRules() const { return rules; }
    const std::vector<Token>& GetTokens() const { return tokens; }
    const ParseTree* GetParseTree() const { return root.get(); }
    const std::map<std::string, Attribute>& GetOperands() const { return operands; }

    // Converts a value between the numeric types (see the source for the
    // rules); no data or the same type changes nothing. False for any other
    // pair.
    static bool ConvertValueAttribute(Attribute& attribute, QVSystem::TypesEnum type);

private:
    friend struct ExpressionDetail::Program;

    void InitTableRules();
    void InitTablePrecedenceOperators();
    void ClearAllParseData();
    void ResetStatus();
    void Fail(ParseResult code, int32_t position, std::string text);

    // Lexer
    bool LexicalAnalysis();
    Token NextToken(const Token& previous);
    int FailState(int& start);
    char NextChar() { return text[size_t(forward++)]; }
    void BackChar() { --forward; }
    std::string GetLexemeValue();
    bool StoreLiteral(const Token& token);

    // Parser
    bool SyntaxAnalisysPO();

    // Semantic pass; with a program, also builds the evaluation steps.
    bool SemanticAnalysis();
    bool Analyse(ExpressionDetail::Program* program, Checked& result);
    const std::string& TokenText(const ParseTree& leaf) const { return tokens[size_t(leaf.val)].value; }

    Checked OpPlus(const ParseTree& node, const Checked* operands);
    Checked OpMinus(const ParseTree& node, const Checked* operands);
    Checked OpMult(const ParseTree& node, const Checked* operands);
    Checked OpDiv(const ParseTree& node, const Checked* operands);
    Checked OpRelLT(const ParseTree& node, const Checked* operands);
    Checked OpRelLE(const ParseTree& node, const Checked* operands);
    Checked OpRelGT(const ParseTree& node, const Checked* operands);
    Checked OpRelGE(const ParseTree& node, const Checked* operands);
    Checked OpRelEQ(const ParseTree& node, const Checked* operands);
    Checked OpRelNE(const ParseTree& node, const Checked* operands);
    Checked OpLogOR(const ParseTree& node, const Checked* operands);
    Checked OpLogAND(const ParseTree& node, const Checked* operands);
    Checked OpUPlus(const ParseTree& node, const Checked* operands);
    Checked OpUMinus(const ParseTree& node, const Checked* operands);
    Checked OpLogNOT(const ParseTree& node, const Checked* operands);
    Checked OpABS(const ParseTree& node, const Checked* operands);
    Checked OpBrackets(const ParseTree& node, const Checked* operands);
    Checked OpGetLiteral(const ParseTree& node, const Checked* operands);
    Checked BinaryFrame(const ParseTree& node, const Checked* operands, bool arithmetic,
                        QVSystem::TypesEnum (*resultType)(QVSystem::TypesEnum, QVSystem::TypesEnum));
    Checked UnaryFrame(const ParseTree& node, const Checked& operand, int opChild,
                       QVSystem::TypesEnum (*resultType)(QVSystem::TypesEnum));

    // Index forms
    bool SI_IsComparisonFormat(const ParseTree* node, unsigned int& idAttr, void*& valConst,
                               QVSystem::ComparisonOperation& opComparison);
    static bool SI_ToComparisonOperation(SymbolType symbolType, QVSystem::ComparisonOperation& opComparison);

    std::string text;
    bool parsed = false;
    bool prepared = false;
    QVSystem::TypesEnum retValType = QVSystem::TypeNoData;
    ParseResult status = ParseOk;
    int32_t errorPosition = -1;
    std::string errorString;
    char precedence[SymbolCount][SymbolCount];
    std::map<int, Rule> rules;
    int32_t lexemeBegin = 0;
    int32_t forward = 0;
    std::vector<Token> tokens;
    std::map<std::string, Attribute> operands;
    std::unique_ptr<ParseTree> root;
    std::map<std::string, Attribute> declared;
    std::map<std::string, Attribute> used;
    std::map<uint32_t, uint32_t> sizes;
    // The evaluation steps built by PrepareToCalculate.
    std::unique_ptr<ExpressionDetail::Program> program;
    // Decimal separator of the current lexical analysis.
    char separator = '.';
};

} // namespace Quorvane::Telvix::Core::Strakon
