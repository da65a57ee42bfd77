// The lexer: a chain of transition diagrams, one per kind of token, tried in
// a fixed order from the same starting character.
#include "expressions/ParserExpression.h"
#include "platform/Localization.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Quorvane::Telvix::Core::Strakon {

namespace {

bool IsEOS(char c)
{
    return c == '\0';
}

// Plain ASCII ranges keep the scan independent of the C locale. A byte of 128 or above is neither
// digit nor white space, so outside quotes and brackets it fits no diagram and ends in
// ParseLexicalError.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Folds the case for keyword matching alone. The token keeps its own spelling, so "true" and
// "TRUE" become two keys in operands.
char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The first character of the culture's currency decimal separator. An empty
// separator reads as the full stop (the end mark must never match); one whose
// code is 128 or above matches no byte of the text.
char CultureSeparator()
{
    const std::wstring& s = LocalizationManager::Instance().Culture().NumberFormat.CurrencyDecimalSeparator;
    if (s.empty() || s[0] == L'\0')
        return '.';
    return s[0] < 128 ? char(s[0]) : '\0';
}

// Decides whether + or - is a sign: at the start of the text, after a left bracket, or after a
// symbol from SymbolLess to SymbolNot. The last test relies on the order of the SymbolType
// enumerators, so a symbol added or moved there changes how signs are read.
bool UnaryMayStand(const ParserExpression::Token& previous)
{
    using PE = ParserExpression;
    if (previous.IsEmpty())
        return true;
    const PE::SymbolType t = previous.symbolType;
    return t == PE::SymbolLeftBracket || (t >= PE::SymbolLess && t <= PE::SymbolNot);
}

} // namespace

// Gives up the diagram that began at start: the cursor returns to the first character of the
// lexeme, and start and the result become the entry state of the next diagram, or -1 after the
// last. Entry states are linked by number, so a new diagram needs a case here as well as its
// states in NextToken.
int ParserExpression::FailState(int& start)
{
    forward = lexemeBegin;
    switch (start) {
    case 1000: start = 0; break;
    case 0: start = 10; break;
    case 10: start = 20; break;
    case 20: start = 30; break;
    case 30: start = 35; break;
    case 35: start = 40; break;
    case 40: start = 50; break;
    case 50: start = 80; break;
    case 80: start = 90; break;
    case 90: start = 100; break;
    case 100: start = 110; break;
    default: start = -1; break;
    }
    return start;
}

// Besides returning the lexeme it moves lexemeBegin past it, so a second call would give an empty
// string. A character read too far must be handed back with BackChar first.
std::string ParserExpression::GetLexemeValue()
{
    std::string value = text.substr(size_t(lexemeBegin), size_t(forward - lexemeBegin));
    lexemeBegin = forward;
    return value;
}

// Runs the diagrams one character per turn until one returns a token. Failure is told by status,
// since the token returned then is empty. The cursor is by then back at the start of the lexeme,
// which is the position LexicalAnalysis reports.
ParserExpression::Token ParserExpression::NextToken(const Token& previous)
{
    int start = 1000;
    int state = 1000;
    auto token = [&](SymbolType type) {
        Token t;
        t.symbolType = type;
        t.value = GetLexemeValue();
        return t;
    };
    // A keyword diagram: the states from `first` read the letters of `word`.
    auto keyword = [&](int first, const char* word, char c, SymbolType type, Token& out) -> bool {
        // The state number gives the letter index: state 36 less 35 is 1, the N of AND. False
        // means either a mismatch, with state already in the next diagram, or a letter accepted
        // with more to come; both just continue the loop. NODATA relies on this: it passes N and O
        // in the NOT diagram, fails at D, and is read again from its first letter at state 100.
        const int i = state - first;
        if (ToUpper(c) != word[i]) {
            state = FailState(start);
            return false;
        }
        if (word[i + 1] == '\0') {
            out = token(type);
            return true;
        }
        ++state;
        return false;
    };
    Token out;
    while (true) {
        if (state == -1) {
            status = ParseLexicalError;
            return Token();
        }
        const char c = NextChar();
        switch (state) {
        case 1000:
            if (IsEOS(c)) {
                lexemeBegin = forward;
                Token end;
                end.symbolType = SymbolEnd;
                return end;
            }
            if (IsWhitespace(c))
                break;
            // The first character that is not white space is handed back before lexemeBegin is
            // set, because FailState rewinds to lexemeBegin and the blanks before it would
            // otherwise join the lexeme.
            BackChar();
            lexemeBegin = forward;
            state = FailState(start);
            break;
        case 0: state = IsDigit(c) ? 1 : FailState(start); break;
        case 1:
            if (IsDigit(c))
                break;
            // The separator is a zero byte when the culture's own is not ASCII. Without the second
            // test the end mark after "12" would then pass for a separator, and the integer would
            // be lost.
            if (c == separator && !IsEOS(c)) {
                state = 2;
                break;
            }
            BackChar();
            return token(SymbolInteger);
        // A digit must follow the separator. "12." does not fall back to the integer 12: no later
        // diagram accepts a digit first, so it is a lexical error at the 1.
        case 2: state = IsDigit(c) ? 3 : FailState(start); break;
        case 3:
            if (IsDigit(c))
                break;
            BackChar();
            return token(SymbolReal);
        case 10: state = c == '\'' ? 11 : FailState(start); break;
        // The next quote always closes the string; there is no escape. If the end mark comes
        // first, the later diagrams all refuse the opening quote, and the error is placed there.
        case 11:
            if (c == '\'')
                return token(SymbolString);
            if (IsEOS(c))
                state = FailState(start);
            break;
        case 20: state = c == '[' ? 21 : FailState(start); break;
        case 21:
            if (c == ']')
                state = 23;
            else if (IsEOS(c))
                state = FailState(start);
            break;
        case 23:
            // A full stop after the bracket commits to a two-part name such as [a].[b]. If no
            // second bracket follows, the whole lexeme fails and [a] alone is not returned.
            if (c == '.') {
                state = 24;
                break;
            }
            BackChar();
            return token(SymbolAttribute);
        case 24: state = c == '[' ? 25 : FailState(start); break;
        case 25:
            if (c == ']')
                return token(SymbolAttribute);
            if (IsEOS(c))
                state = FailState(start);
            break;
        case 30:
        case 31:
            if (keyword(30, "OR", c, SymbolOr, out))
                return out;
            break;
        case 35:
        case 36:
        case 37:
            if (keyword(35, "AND", c, SymbolAnd, out))
                return out;
            break;
        case 40:
        case 41:
        case 42:
            if (keyword(40, "NOT", c, SymbolNot, out))
                return out;
            break;
        case 50:
            switch (c) {
            case '(': return token(SymbolLeftBracket);
            case ')': return token(SymbolRightBracket);
            case '+': return token(UnaryMayStand(previous) ? SymbolUnaryPlus : SymbolPlus);
            case '-': return token(UnaryMayStand(previous) ? SymbolUnaryMinus : SymbolMinus);
            case '*': return token(SymbolMultiply);
            case '/': return token(SymbolDivide);
            default: state = FailState(start); break;
            }
            break;
        case 80:
            if (c == '<')
                state = 81;
            else if (c == '>')
                state = 85;
            else if (c == '=')
                return token(SymbolEqual);
            else
                state = FailState(start);
            break;
        case 81:
            if (c == '=')
                return token(SymbolLessEqual);
            if (c == '>')
                return token(SymbolNotEqual);
            BackChar();
            return token(SymbolLess);
        case 85:
            if (c == '=')
                return token(SymbolGreaterEqual);
            BackChar();
            return token(SymbolGreater);
        case 90:
            if (ToUpper(c) == 'T')
                state = 91;
            else if (ToUpper(c) == 'F')
                state = 95;
            else
                state = FailState(start);
            break;
        case 91:
        case 92:
        case 93:
            if (keyword(90, "TRUE", c, SymbolBoolean, out))
                return out;
            break;
        case 95:
        case 96:
        case 97:
        case 98:
            // State 90 has already read the F, so the base is 94: state 95 then compares index 1,
            // the A.
            if (keyword(94, "FALSE", c, SymbolBoolean, out))
                return out;
            break;
        case 100:
        case 101:
        case 102:
        case 103:
        case 104:
        case 105:
            if (keyword(100, "NODATA", c, SymbolNoData, out))
                return out;
            break;
        case 110:
        case 111:
        case 112:
            if (keyword(110, "ABS", c, SymbolAbs, out))
                return out;
            break;
        default: state = FailState(start); break;
        }
    }
}

// Records the value of a literal or the use of an attribute, keyed by the lexeme as written;
// operators and the end mark pass through. It must run right after NextToken, as the error
// position is counted back from forward.
bool ParserExpression::StoreLiteral(const Token& token)
{
    const std::string& lexeme = token.value;
    const int32_t position = forward - int32_t(lexeme.size());
    auto bad = [&](ParseResult code) {
        Fail(code, position, lexeme);
        return false;
    };
    switch (token.symbolType) {
    case SymbolInteger: {
        int64_t v = 0;
        const auto r = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), v);
        // Digits beyond int64_t are refused: 9223372036854775807 passes and 9223372036854775808
        // does not. A minus is a separate token, so it cannot bring the latter into range.
        if (r.ec != std::errc())
            return bad(ParseBadLiteral);
        Attribute a(QVSystem::TypeInt64);
        a.Value.Int64 = v;
        operands[lexeme] = a;
        return true;
    }
    case SymbolReal: {
        std::string copy = lexeme;
        bool nonZeroDigit = false;
        for (char& c : copy) {
            // The single non-digit is the culture's separator, while from_chars accepts only a
            // full stop: "1,5" is read as "1.5". The key in operands stays "1,5".
            if (!IsDigit(c))
                c = '.';
            else if (c != '0')
                nonZeroDigit = true;
        }
        double v = 0;
        const auto r = std::from_chars(copy.data(), copy.data() + copy.size(), v, std::chars_format::fixed);
        // Out of range: a value beyond the largest double, or digits that are
        // not all zero reading as zero.
        if (r.ec != std::errc() || !std::isfinite(v) || (v == 0 && nonZeroDigit))
            return bad(ParseBadLiteral);
        Attribute a(QVSystem::TypeDouble);
        a.Value.Double = v;
        operands[lexeme] = a;
        return true;
    }
    case SymbolString: {
        // The lexeme includes both quotes, so 'abc' has 5 bytes and n is 3. The limit of 255
        // counts bytes, not characters.
        const size_t n = lexeme.size() - 2;
        if (n > 255)
            return bad(ParseBadLiteral);
        Attribute a(QVSystem::TypeString);
        std::memcpy(a.Value.String, lexeme.data() + 1, n);
        a.Value.String[n] = '\0';
        // A quote-free text may still hold no zero byte: the lexer stops at
        // the end mark.
        a.size = uint32_t(n);
        a.fieldSize = uint32_t(n);
        operands[lexeme] = a;
        return true;
    }
    case SymbolBoolean: {
        Attribute a(QVSystem::TypeBoolean);
        a.Value.Boolean = lexeme.size() == 4 ? 1 : 0; // TRUE (4 letters) or FALSE
        operands[lexeme] = a;
        return true;
    }
    case SymbolNoData: operands[lexeme] = Attribute(); return true;
    case SymbolAttribute: {
        // The lexeme still has its brackets, so the keys of declared must have them too.
        auto it = declared.find(lexeme);
        if (it == declared.end())
            return bad(ParseUnknownAttribute);
        used[lexeme] = it->second;
        return true;
    }
    default: return true;
    }
}

// Fills tokens, operands and used, stopping at the first error. Only the cursors, used and the
// separator are set here; status must be ParseOk on entry, or the first token already counts as
// failed.
bool ParserExpression::LexicalAnalysis()
{
    lexemeBegin = 0;
    forward = 0;
    used.clear();
    separator = CultureSeparator();
    if (text.size() <= 1 || text[0] == '\0') {
        Fail(ParseEmpty, -1, std::string());
        return false;
    }
    Token previous;
    while (true) {
        Token token = NextToken(previous);
        // The number is the token's index in tokens, so it must be taken before the push.
        // SI_IsComparisonFormat finds an operator's symbol by such an index.
        token.number = int32_t(tokens.size());
        if (status != ParseOk) {
            Fail(status, forward, std::string());
            return false;
        }
        tokens.push_back(token);
        if (!StoreLiteral(token))
            return false;
        if (token.symbolType == SymbolEnd)
            break;
        previous = token;
    }
    // Attributes join the literals only once the whole text has been read. The keys cannot clash,
    // as no literal starts with a bracket.
    for (const auto& [name, attribute] : used)
        operands[name] = attribute;
    return true;
}

} // namespace Quorvane::Telvix::Core::Strakon
