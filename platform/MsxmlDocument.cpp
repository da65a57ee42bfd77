#include "platform/MsxmlDocument.h"

#include "platform/TextConvert.h"

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace platform::msxml {

namespace {

using detail::DocumentData;

const wchar_t kSource[] = L"platform XML document";

using detail::AddRef;
using detail::Release;

HRESULT Fail(const std::string& description)
{
    return RaiseComError(E_FAIL, kSource, Utf8ToWide(description));
}

// "'name'" and the rest of a message.
std::string Quoted(std::string_view name, std::string_view rest)
{
    std::string text("'");
    text.append(name).append("'").append(rest);
    return text;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlankChar); }

// Invalid UTF-8 sequences become U+FFFD, as a text crossing into the
// document's wide strings does; valid text is answered as it is.
std::string_view ValidUtf8(std::string_view text, std::string& storage)
{
    // ASCII is valid: the high bits of all bytes, eight at a time.
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        high |= word;
    }
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(text[i]);
    if ((high & 0x8080808080808080u) == 0)
        return text;
    storage = WideToUtf8(Utf8ToWide(text));
    if (storage == text)
        return text;
    return storage;
}

bool IsXmlChar(uint32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Bytes checked at a time where a text is mostly plain ASCII.
constexpr size_t kPlainBlock = 64;

// What the character check saw of the two marks that tell whether a parsed
// document needs a walk (NeedsWalk).
struct Marks {
    bool ampersand = false;
    size_t lastEquals = std::string_view::npos;

    void See(std::string_view text, size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i) {
            ampersand |= text[i] == '&';
            if (text[i] == '=')
                lastEquals = i;
        }
    }
};

// Whether the block holds only bytes that are characters of their own which
// XML allows: printable ASCII (as signed bytes, 0x20 and above), tab, line
// feed, carriage return; *marked tells whether a '&' or '=' is among them.
// Written without branches so that the compiler checks many bytes at once.
template <bool kMarks>
bool IsPlainBlock(const char* block, bool* marked)
{
    uint8_t plain = 1, mark = 0;
    for (size_t i = 0; i < kPlainBlock; ++i) {
        auto c = static_cast<int8_t>(block[i]);
        plain &= uint8_t(c >= 0x20) | uint8_t(c == 0x9) | uint8_t(c == 0xA) | uint8_t(c == 0xD);
        if constexpr (kMarks)
            mark |= uint8_t(c == '&') | uint8_t(c == '=');
    }
    *marked = mark != 0;
    return plain != 0;
}

// Why the text cannot be a document's: the first byte where no well-formed
// UTF-8 sequence starts, or the first character that XML does not allow (a
// control character, U+FFFE, U+FFFF); an empty text when there is neither.
// With `marks`, also where the text holds '&' and '='. Checks from *position
// (where a character starts) to `to`, or a little past it where a sequence
// crosses it (text holds the whole of every sequence that starts before
// `to`), and leaves *position where it stopped.
std::string CheckCharacters(std::string_view text, size_t* position, size_t to, Marks* marks)
{
    size_t at = *position;
    while (at < to) {
        bool marked = false;
        if (text.size() - at >= kPlainBlock && (marks ? IsPlainBlock<true>(text.data() + at, &marked)
                                                      : IsPlainBlock<false>(text.data() + at, &marked))) {
            if (marked && marks)
                marks->See(text, at, at + kPlainBlock);
            at += kPlainBlock;
            continue;
        }
        const size_t end = std::min(to, at + kPlainBlock);
        if (marks)
            marks->See(text, at, end);
        // Character by character to the end of the block (or a little past
        // it, when a sequence crosses it).
        while (at < end) {
            auto c = static_cast<unsigned char>(text[at]);
            if (c >= 0x20 && c < 0x80) {
                ++at;
                continue;
            }
            uint32_t cp;
            size_t length;
            if (!DecodeUtf8(text, at, &cp, &length))
                return "malformed UTF-8 at byte " + std::to_string(at);
            if (!IsXmlChar(cp)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
                return std::string("character ") + code + " at byte " + std::to_string(at) + " is not allowed in XML";
            }
            at += length;
        }
    }
    *position = at;
    return {};
}

std::string CheckCharacters(std::string_view text, Marks* marks = nullptr)
{
    size_t at = 0;
    return CheckCharacters(text, &at, text.size(), marks);
}

// Reads the XML declaration as XML 1.0 writes it:
//   '<?xml' S 'version' Eq Quoted('1.' digits)
//   (S 'encoding' Eq Quoted(EncName))? (S 'standalone' Eq Quoted('yes'|'no'))? S? '?>'
// where Eq is S? '=' S?. Only UTF-8 is read, so it is the only encoding a
// declaration may name.
class DeclarationReader {
public:
    explicit DeclarationReader(std::string_view text) : text_(text) {}

    // The reason of a refusal, or an empty text.
    std::string Read()
    {
        std::string_view value;
        if (!Take("<?xml") || !Blanks() || !Take("version") || !Value(&value) || !IsVersion(value))
            return "malformed version in the XML declaration";
        bool blank = Blanks();
        if (blank && Take("encoding")) {
            if (!Value(&value) || !IsEncodingName(value))
                return "malformed encoding in the XML declaration";
            if (!EqualsIgnoringCase(value, "UTF-8"))
                return "encoding " + Quoted(value, " is not read: documents are UTF-8");
            blank = Blanks();
        }
        if (blank && Take("standalone")) {
            if (!Value(&value) || (value != "yes" && value != "no"))
                return "malformed standalone in the XML declaration";
            Blanks();
        }
        if (!Take("?>"))
            return "malformed XML declaration";
        return {};
    }

private:
    bool Take(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    bool Blanks()
    {
        size_t from = at_;
        while (at_ < text_.size() && IsBlankChar(text_[at_]))
            ++at_;
        return at_ > from;
    }
    // Eq and a quoted value.
    bool Value(std::string_view* value)
    {
        Blanks();
        if (!Take("="))
            return false;
        Blanks();
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
            return false;
        size_t close = text_.find(text_[at_], at_ + 1);
        if (close == std::string_view::npos)
            return false;
        *value = text_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool IsVersion(std::string_view v)
    {
        return v.size() > 2 && v.substr(0, 2) == "1." && std::all_of(v.begin() + 2, v.end(), IsDigit);
    }
    static bool IsEncodingName(std::string_view v)
    {
        return !v.empty() && IsLetter(v[0]) && std::all_of(v.begin() + 1, v.end(), [](char c) {
                   return IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '-';
               });
    }
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
               });
    }

    std::string_view text_;
    size_t at_ = 0;
};

// The declaration at the start of a text (after a byte order mark), if there
// is one, checked; a processing instruction there whose target is "xml" in
// another case is refused too (such targets are reserved). Answers the
// reason of a refusal or an empty text.
std::string CheckDeclaration(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.size() < 5 || text.substr(0, 2) != "<?")
        return {};
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (lower(text[2]) != 'x' || lower(text[3]) != 'm' || lower(text[4]) != 'l')
        return {};
    if (text.size() > 5 && !IsBlankChar(text[5]) && text[5] != '?')
        return {};  // a longer target, such as "xml-stylesheet"
    return DeclarationReader(text).Read();
}

// Appends what the reference `ref` (the text between '&' and ';') stands
// for; false for any reference but a predefined entity (nothing declares
// one: the document type is never read) or a character reference to a
// character.
bool ExpandReference(std::string_view ref, std::string& out)
{
    static constexpr std::pair<std::string_view, char> kPredefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& [name, c] : kPredefined)
        if (ref == name) {
            out += c;
            return true;
        }
    if (ref.size() < 2 || ref[0] != '#')
        return false;
    bool hex = ref[1] == 'x';
    std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    // Leading zeros are allowed in any number; past U+10FFFF the value
    // stops growing (and is no character).
    uint32_t cp = 0;
    for (char c : digits) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return false;
        cp = std::min(cp * (hex ? 16u : 10u) + uint32_t(v), 0x110000u);
    }
    if (!IsXmlChar(cp))
        return false;
    AppendUtf8(out, cp);
    return true;
}

// Expands the references of a text or attribute value; false when one of
// them is not expandable or has no ';'.
bool ExpandReferences(std::string_view in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        size_t amp = in.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(in.substr(i));
            break;
        }
        out.append(in.substr(i, amp - i));
        size_t semi = in.find(';', amp + 1);
        if (semi == std::string_view::npos || !ExpandReference(in.substr(amp + 1, semi - amp - 1), out))
            return false;
        i = semi + 1;
    }
    return true;
}

// Whether the parsed document needs a walk over its nodes: it has references
// to expand or attributes to check (an '=' past the XML declaration).
bool NeedsWalk(std::string_view source, const Marks& marks)
{
    if (marks.ampersand)
        return true;
    size_t start = 0;
    if (source.substr(0, 5) == "<?xml")
        start = source.find("?>");
    return start == std::string_view::npos ||
           (marks.lastEquals != std::string_view::npos && marks.lastEquals >= start);
}

// The name of an attribute that an element has twice, or null. Sorted, so
// that an element with very many attributes is checked in n log n.
const char* RepeatedAttribute(pugi::xml_node element, std::vector<const char*>& names)
{
    names.clear();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        names.push_back(a.name());
    if (names.size() < 2)
        return nullptr;
    auto less = [](const char* x, const char* y) { return std::strcmp(x, y) < 0; };
    std::sort(names.begin(), names.end(), less);
    auto same = std::adjacent_find(names.begin(), names.end(),
                                   [](const char* x, const char* y) { return std::strcmp(x, y) == 0; });
    return same == names.end() ? nullptr : *same;
}

// The checks pugixml leaves to its caller; answers the reason of a refusal
// or an empty text. Expands references when the source has any.
std::string CheckDocument(pugi::xml_document& doc, bool walk)
{
    int elements = 0;
    bool first = true;
    for (pugi::xml_node node = doc.first_child(); node;) {
        pugi::xml_node next = node.next_sibling();
        switch (node.type()) {
        case pugi::node_declaration:
            if (!first)
                return "XML declaration not at the start of the document";
            break;
        case pugi::node_pcdata:
            if (!IsBlank(node.value()))
                return "text outside the document element";
            doc.remove_child(node);
            break;
        case pugi::node_cdata:
            return "CDATA section outside the document element";
        case pugi::node_element:
            ++elements;
            break;
        default:
            break;
        }
        first = false;
        node = next;
    }
    if (elements == 0)
        return "no document element";
    if (elements > 1)
        return "more than one document element";

    if (!walk)
        return {};
    std::string expanded;
    std::vector<const char*> names;
    // Pre-order walk without recursion: nesting depth comes from the file.
    pugi::xml_node node = doc.document_element();
    const pugi::xml_node top = node;
    while (node) {
        if (node.type() == pugi::node_element) {
            if (const char* repeated = RepeatedAttribute(node, names))
                return "attribute " + Quoted(repeated, " repeated");
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                if (std::strchr(a.value(), '&')) {
                    if (!ExpandReferences(a.value(), expanded))
                        return std::string("undeclared entity or bad reference in attribute '") + a.name() + "'";
                    a.set_value(expanded.c_str(), expanded.size());
                }
            }
        } else if (node.type() == pugi::node_pcdata && std::strchr(node.value(), '&')) {
            if (!ExpandReferences(node.value(), expanded))
                return "undeclared entity or bad reference in text";
            node.set_value(expanded.c_str(), expanded.size());
        }
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (node && node != top && !node.next_sibling())
            node = node.parent();
        if (!node || node == top)
            break;
        node = node.next_sibling();
    }
    return {};
}

void AppendText(pugi::xml_node node, std::string& out)
{
    const pugi::xml_node top = node;
    node = node.first_child();
    while (node && node != top) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            out += node.value();
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
}

// Receives the serialised document in pieces. A carriage return can only
// come from a value (reading turns line ends into line feeds); written as a
// reference it survives the next read.
class TextWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) final
    {
        std::string_view text(static_cast<const char*>(data), size);
        for (size_t cr; (cr = text.find('\r')) != std::string_view::npos; text.remove_prefix(cr + 1)) {
            Put(text.substr(0, cr));
            Put("&#13;");
        }
        Put(text);
    }
    virtual void Put(std::string_view text) = 0;
};

// Copies text to `out` with a line feed between every '>' and '<' that meet
// in it, and answers the end of what it wrote. `out` has room for
// text.size() + text.size() / 2 + 16 bytes: at most every other byte gets a
// line feed, and sixteen bytes are written at a time.
char* CopyWithLineFeeds(std::string_view text, char* out)
{
    const char* p = text.data();
    const size_t n = text.size();
    size_t from = 0;  // what is written of the text
#if defined(__SSE2__)
    // Sixteen bytes at a time: a bit of `pairs` is set where a '>' is
    // followed by a '<'. Every piece copied is at most sixteen bytes long
    // and lies within the next thirty-two.
    const __m128i gt = _mm_set1_epi8('>'), lt = _mm_set1_epi8('<');
    for (size_t i = 0; i + 32 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        auto pairs = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, gt), _mm_cmpeq_epi8(next, lt))));
        for (; pairs; pairs &= pairs - 1) {
            const size_t through = i + size_t(std::countr_zero(pairs)) + 1;  // up to and with the '>'
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)));
            out += through - from;
            *out++ = '\n';
            from = through;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)));
        out += i + 16 - from;
        from = i + 16;
    }
#endif
    for (size_t i = from; i < n; ++i) {
        *out++ = p[i];
        if (p[i] == '>' && i + 1 < n && p[i + 1] == '<')
            *out++ = '\n';
    }
    return out;
}

struct StringWriter final : TextWriter {
    std::string* out;
    bool lineFeedBetweenTags;
    StringWriter(std::string* o, bool lineFeeds) : out(o), lineFeedBetweenTags(lineFeeds) {}
    void Put(std::string_view text) override
    {
        if (!lineFeedBetweenTags || text.empty()) {
            out->append(text);
            return;
        }
        // Pieces may end between the '>' and the '<'.
        const bool meet = text[0] == '<' && !out->empty() && out->back() == '>';
        const size_t size = out->size();
        out->resize(size + meet + text.size() + text.size() / 2 + 16);
        char* end = out->data() + size;
        if (meet)
            *end++ = '\n';
        end = CopyWithLineFeeds(text, end);
        out->resize(size_t(end - out->data()));
    }
};

struct FileWriter final : TextWriter {
    std::FILE* file;
    bool ok = true;
    explicit FileWriter(std::FILE* f) : file(f) {}
    void Put(std::string_view text) override
    {
        ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }
};

// Writes the document's nodes, each one at the top on a line of its own.
void Serialise(const DocumentData& data, TextWriter& writer)
{
    bool first = true;
    for (pugi::xml_node child = data.doc->first_child(); child; child = child.next_sibling()) {
        if (child == data.graveyard)
            continue;
        if (!first)
            writer.Put("\n");
        first = false;
        child.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    }
}

pugi::xml_node_struct* Raw(const pugi::xml_node& node) { return detail::NodePointer::Of(node); }

// Names an element; the name holds no zero (it is an XML name).
bool SetName(pugi::xml_node node, std::string_view name)
{
    char buffer[64];
    if (name.size() < sizeof buffer) {
        std::memcpy(buffer, name.data(), name.size());
        buffer[name.size()] = 0;
        return node.set_name(buffer);
    }
    return node.set_name(std::string(name).c_str());
}

std::string_view NameOf(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration: return node.name();
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_document: return "#document";
    default: return {};
    }
}

// For each byte: 1 where it may start a name (a letter, '_', ':' or a byte of
// a non-ASCII character), 2 where it may only follow (a digit, '-', '.').
struct NameBytes {
    uint8_t kind[256] = {};
    constexpr NameBytes()
    {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
            bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
            kind[c] = letter ? 1 : other ? 2 : 0;
        }
    }
};

constexpr NameBytes kNameBytes;

} // namespace

bool IsXmlName(std::string_view text)
{
    if (text.empty() || kNameBytes.kind[static_cast<unsigned char>(text[0])] != 1)
        return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (kNameBytes.kind[static_cast<unsigned char>(text[i])] == 0)
            return false;
    return true;
}

bool WrittenTextLoads(std::string_view text)
{
    if (!CheckCharacters(text).empty())
        return false;
    std::string scratch;
    for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
        size_t semi = text.find(';', amp + 1);
        scratch.clear();
        if (semi == std::string_view::npos || !ExpandReference(text.substr(amp + 1, semi - amp - 1), scratch))
            return false;
        amp = semi;
    }
    return true;
}

// ---- Node -----------------------------------------------------------------

Node::Node(DocumentData* data, pugi::xml_node node, pugi::xml_attribute attribute) noexcept
    : data_(data), node_(node), attribute_(attribute.internal_object())
{
    AddRef(data_);
}

NodeType Node::Type() const
{
    if (!data_)
        return NodeType::Invalid;
    if (attribute_)
        return NodeType::Attribute;
    switch (node_.type()) {
    case pugi::node_document: return NodeType::Document;
    case pugi::node_element: return NodeType::Element;
    case pugi::node_pcdata: return NodeType::Text;
    case pugi::node_cdata: return NodeType::CData;
    case pugi::node_comment: return NodeType::Comment;
    case pugi::node_pi:
    case pugi::node_declaration: return NodeType::ProcessingInstruction;
    default: return NodeType::Invalid;
    }
}

std::string_view Node::Name() const
{
    if (!data_)
        return {};
    return attribute_ ? std::string_view(Attribute().name()) : NameOf(node_);
}

std::string_view Node::TextView(std::string* storage) const
{
    if (data_ && !attribute_) {
        const pugi::xml_node_type type = node_.type();
        if (type == pugi::node_element || type == pugi::node_document) {
            pugi::xml_node only = node_.first_child();
            if (!Raw(only))
                return {};
            if (only.type() == pugi::node_pcdata && !Raw(only.next_sibling()))
                return only.value();
        } else if (type == pugi::node_pi || type == pugi::node_pcdata || type == pugi::node_cdata ||
                   type == pugi::node_comment) {
            return node_.value();
        }
    }
    *storage = Text();
    return *storage;
}

std::string Node::Text() const
{
    if (!data_)
        return {};
    if (attribute_)
        return Attribute().value();
    switch (node_.type()) {
    case pugi::node_element:
    case pugi::node_document: {
        pugi::xml_node only = node_.first_child();
        if (!Raw(only))
            return {};
        if (only.type() == pugi::node_pcdata && !Raw(only.next_sibling()))
            return only.value();
        std::string text;
        AppendText(node_, text);
        return text;
    }
    case pugi::node_declaration: {
        std::string text;
        for (pugi::xml_attribute a : node_.attributes()) {
            if (!text.empty())
                text += ' ';
            text.append(a.name()).append("=\"").append(a.value()).append("\"");
        }
        return text;
    }
    case pugi::node_pi:
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment: return node_.value();
    default: return {};
    }
}

void Node::Retire(pugi::xml_node node)
{
    ++data_->removals;
    if (!data_->graveyard)
        data_->graveyard = data_->doc->append_child(pugi::node_element);
    data_->graveyard.append_move(node);
}

HRESULT Node::SetText(std::string_view text)
{
    std::string storage;
    std::string_view value = ValidUtf8(text, storage);
    bool ok = true;
    switch (Type()) {
    case NodeType::Attribute:
        ok = Attribute().set_value(value.data(), value.size());
        break;
    case NodeType::Element: {
        if (pugi::xml_node first = node_.first_child(); Raw(first)) {
            if (first.type() == pugi::node_pcdata && !Raw(first.next_sibling()) && !value.empty()) {
                ok = first.set_value(value.data(), value.size());
                break;
            }
            do
                Retire(first);
            while (Raw(first = node_.first_child()));
        }
        if (!value.empty())
        {
            ++data_->additions;
            ok = node_.append_child(pugi::node_pcdata).set_value(value.data(), value.size());
        }
        break;
    }
    case NodeType::Text:
    case NodeType::CData:
    case NodeType::Comment:
    case NodeType::ProcessingInstruction:
        if (node_.type() == pugi::node_declaration)
            return Fail("the text of the XML declaration cannot be set");
        if (value.empty())
            data_->mayNeedNormalize = true;
        ok = node_.set_value(value.data(), value.size());
        break;
    default:
        return Fail("the text of this node cannot be set");
    }
    return ok ? S_OK : RaiseComError(E_OUTOFMEMORY, kSource, L"out of memory");
}

Node Node::FirstChild() const
{
    if (attribute_ || !data_)
        return Node();
    pugi::xml_node first = node_.first_child();
    if (Raw(first) && IsGraveyard(first))
        first = first.next_sibling();
    return Raw(first) ? Node(data_, first) : Node();
}

Node Node::NextSibling() const
{
    if (attribute_ || !data_)
        return Node();
    pugi::xml_node next = node_.next_sibling();
    if (Raw(next) && IsGraveyard(next))
        next = next.next_sibling();
    return Raw(next) ? Node(data_, next) : Node();
}

Node Node::LastChild() const
{
    if (attribute_ || !data_)
        return Node();
    pugi::xml_node last = node_.last_child();
    if (Raw(last) && IsGraveyard(last))
        last = last.previous_sibling();
    return Raw(last) ? Node(data_, last) : Node();
}

Node Node::FindChildBackward(std::string_view name, const Node& from) const
{
    if (attribute_ || !data_)
        return Node();
    pugi::xml_node child = from.IsNull() ? node_.last_child() : from.node_;
    for (; Raw(child); child = child.previous_sibling())
        if (NameOf(child) == name && !IsGraveyard(child))
            return Node(data_, child);
    return Node();
}

Node Node::CollectChildren(const Node& after, std::vector<NamedNode>* named, Node* lastText) const
{
    if (attribute_ || !data_)
        return after;
    pugi::xml_node child = after.IsNull() ? node_.first_child() : after.node_.next_sibling();
    if (!Raw(child))
        return after;  // mostly so: asked again with nothing appended
    pugi::xml_node last = after.node_, text = last;
    bool texts = false;
    // Only the document holds the nodes taken out of the tree.
    const bool top = node_.type() == pugi::node_document;
    for (; Raw(child); child = child.next_sibling()) {
        if (top && IsGraveyard(child))
            continue;
        last = child;
        pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata) {
            text = child;
            texts = true;
        } else {
            named->push_back({type == pugi::node_element ? child.name() : NameOf(child), Node(data_, child)});
        }
    }
    if (texts)
        *lastText = Node(data_, text);
    return Raw(last) == Raw(after.node_) ? after : Node(data_, last);
}

bool Node::IsLastChild(const Node& child) const
{
    if (attribute_ || !data_)
        return child.IsNull();
    pugi::xml_node last = node_.last_child();
    if (Raw(last) && IsGraveyard(last))
        last = last.previous_sibling();
    return child.IsNull() ? !Raw(last) : child.data_ == data_ && !child.attribute_ && Raw(last) == Raw(child.node_);
}

std::vector<Node> Node::ChildNodes() const
{
    std::vector<Node> nodes;
    if (attribute_ || !data_)
        return nodes;
    nodes.reserve(16);
    for (pugi::xml_node child = node_.first_child(); Raw(child); child = child.next_sibling())
        if (!IsGraveyard(child))
            nodes.push_back(Node(data_, child));
    return nodes;
}

HRESULT Node::SelectChildElements(std::string_view name, std::vector<Node>* elements) const
{
    elements->clear();
    if (!IsXmlName(name))
        return Fail(Quoted(name, " is not a name to select child elements by"));
    if (attribute_ || !data_)
        return S_OK;
    const std::string key(name);  // an XML name holds no zero
    for (pugi::xml_node child = node_.first_child(); Raw(child); child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), key.c_str()) == 0)
            elements->push_back(Node(data_, child));
    return S_OK;
}

std::vector<Node> Node::Attributes() const
{
    std::vector<Node> nodes;
    if (Type() == NodeType::Element)
        for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
            nodes.push_back(Node(data_, node_, a));
    return nodes;
}

HRESULT Node::AppendElement(std::string_view tag, Node* element, std::string_view* name)
{
    return AppendElement(tag, nullptr, element, name);
}

HRESULT Node::AppendElement(std::string_view tag, const char* terminated, Node* element, std::string_view* name)
{
    const pugi::xml_node_type type = data_ && !attribute_ ? node_.type() : pugi::node_null;
    if (type != pugi::node_element && type != pugi::node_document)
        return Fail("an element cannot be appended to this node");
    if (!IsXmlName(tag))
        return Fail(Quoted(tag, " is not a valid element name"));
    if (type == pugi::node_document)
        for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element && child != data_->graveyard)
                return Fail("the document has a document element already");
    ++data_->additions;
    pugi::xml_node created = node_.append_child(pugi::node_element);
    if (!Raw(created) || !(terminated ? created.set_name(terminated) : SetName(created, tag)))
        return RaiseComError(E_OUTOFMEMORY, kSource, L"out of memory");
    *element = Node(data_, created);
    if (name)
        *name = std::string_view(created.name(), tag.size());
    return S_OK;
}

HRESULT Node::AppendTextElement(const std::string& tag, std::string_view text, Node* element, std::string_view* name)
{
    // The whole tag is checked to be a name, which holds no zero: its C
    // string is the same name.
    if (HRESULT hr = AppendElement(tag, tag.c_str(), element, name); FAILED(hr))
        return hr;
    // What SetText does for an element without children.
    std::string storage;
    std::string_view value = ValidUtf8(text, storage);
    if (value.empty())
        return S_OK;
    ++data_->additions;
    if (!element->node_.append_child(pugi::node_pcdata).set_value(value.data(), value.size()))
        return RaiseComError(E_OUTOFMEMORY, kSource, L"out of memory");
    return S_OK;
}

HRESULT Node::SetAttribute(std::string_view name, Node* attribute)
{
    if (Type() != NodeType::Element)
        return Fail("only an element has attributes");
    if (!IsXmlName(name))
        return Fail(Quoted(name, " is not a valid attribute name"));
    std::string key(name);
    data_->attributes = true;
    pugi::xml_attribute a = node_.attribute(key.c_str());
    if (!a)
        a = node_.append_attribute(key.c_str());
    if (!a || !a.set_value(""))
        return RaiseComError(E_OUTOFMEMORY, kSource, L"out of memory");
    *attribute = Node(data_, node_, a);
    return S_OK;
}

HRESULT Node::Normalize()
{
    NodeType type = Type();
    if ((type != NodeType::Element && type != NodeType::Document) || !data_->mayNeedNormalize)
        return S_OK;
    // Iterative pre-order over the elements below this node.
    std::vector<pugi::xml_node> pending{node_};
    std::string merged;
    while (!pending.empty()) {
        pugi::xml_node parent = pending.back();
        pending.pop_back();
        pugi::xml_node kept;
        for (pugi::xml_node child = parent.first_child(); child;) {
            pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_pcdata) {
                if (*child.value() == 0) {
                    Retire(child);
                } else if (kept) {
                    merged.assign(kept.value()).append(child.value());
                    if (!kept.set_value(merged.c_str(), merged.size()))
                        return RaiseComError(E_OUTOFMEMORY, kSource, L"out of memory");
                    Retire(child);
                } else {
                    kept = child;
                }
            } else {
                kept = pugi::xml_node();
                if (child.type() == pugi::node_element && child != data_->graveyard)
                    pending.push_back(child);
            }
            child = next;
        }
    }
    return S_OK;
}

Document Node::OwnerDocument() const
{
    AddRef(data_);
    return Document(data_);
}

// ---- Document -------------------------------------------------------------

Document::Document() : data_(new DocumentData) {}

Document::Document(DocumentData* data) noexcept : data_(data) {}

Document::Document(const Document& other) noexcept : data_(other.data_) { AddRef(data_); }

Document& Document::operator=(const Document& other) noexcept
{
    AddRef(other.data_);
    Release(data_);
    data_ = other.data_;
    return *this;
}

Document::~Document() { Release(data_); }

namespace detail {

// What checking the characters of a source found.
struct CharacterCheck {
    std::string reason;  // why it cannot be a document's, or empty
    Marks marks;
};

} // namespace detail

HRESULT Document::LoadBuffer(std::unique_ptr<char[]> source, size_t size, const detail::CharacterCheck* checked,
                             bool* loaded, char* borrowed)
{
    if (data_->refs > 1) {
        // Handles to the old content may be alive: keep it, detached.
        data_->retired.emplace_back(std::move(data_->doc), std::move(data_->source));
        data_->doc = std::make_unique<pugi::xml_document>();
    } else {
        data_->doc->reset();
    }
    data_->graveyard = pugi::xml_node();
    ++data_->removals;
    data_->parseError.clear();
    data_->attributes = true;
    data_->source = source || borrowed ? std::move(source) : std::make_unique<char[]>(1);
    char* bytes = data_->source ? data_->source.get() : borrowed;
    const std::string_view text(bytes, size);
    // Checked before parsing in place changes the text.
    detail::CharacterCheck check;
    if (!checked) {
        check.reason = CheckCharacters(text, &check.marks);
        checked = &check;
    }
    std::string reason = checked->reason;
    if (reason.empty())
        reason = CheckDeclaration(text);
    if (reason.empty()) {
        bool walk = NeedsWalk(text, checked->marks);
        pugi::xml_parse_result result =
            data_->doc->load_buffer_inplace(bytes, size, kParseOptions, pugi::encoding_utf8);
        reason = result ? CheckDocument(*data_->doc, walk) : result.description();
    }
    *loaded = reason.empty();
    if (!*loaded) {
        data_->doc->reset();
        data_->parseError = std::move(reason);
        return S_FALSE;
    }
    return S_OK;
}

namespace {

// Bytes read at a time: each piece is checked while it is in the cache.
constexpr size_t kReadPiece = size_t(1) << 18;

// Reads the rest of a file (one that grew since its size was taken) after
// the `size` bytes of `bytes`.
void ReadRest(std::FILE* file, std::unique_ptr<char[]>& bytes, size_t& size)
{
    std::string rest;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        rest.append(chunk, n);
    if (rest.empty())
        return;
    auto all = std::make_unique_for_overwrite<char[]>(size + rest.size());
    std::memcpy(all.get(), bytes.get(), size);
    std::memcpy(all.get() + size, rest.data(), rest.size());
    bytes = std::move(all);
    size += rest.size();
}

} // namespace

HRESULT Document::Load(std::wstring_view path, bool* loaded)
{
    std::string hostPath = HostPath(path);
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    detail::CharacterCheck check;
    bool checked = false;
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    bool read = file != nullptr;
    if (file) {
        struct stat info;
        bool stated = ::fstat(::fileno(file), &info) == 0;
        if (!stated || !S_ISREG(info.st_mode)) {
            // A failed fstat has set errno and left info unset.
            if (stated)
                errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            std::fclose(file);
            file = nullptr;
            read = false;
        } else {
            // Read in place by pieces, each checked as it comes (but for the
            // last bytes of a piece, where a sequence may go on in the next).
            const auto expected = size_t(info.st_size);
            bytes = std::make_unique_for_overwrite<char[]>(expected);
            size_t position = 0;
            for (size_t n; size < expected; size += n) {
                n = std::fread(bytes.get() + size, 1, std::min(kReadPiece, expected - size), file);
                if (n == 0)
                    break;
                if (check.reason.empty() && size + n == expected)
                    check.reason = CheckCharacters({bytes.get(), size + n}, &position, size + n, &check.marks);
                else if (check.reason.empty() && size + n > 3)
                    check.reason = CheckCharacters({bytes.get(), size + n}, &position, size + n - 3, &check.marks);
            }
            // A file that grew or shrank since is checked whole.
            checked = size == expected;
            if (!std::ferror(file)) {
                size_t before = size;
                ReadRest(file, bytes, size);
                checked = checked && size == before;
            }
        }
    }
    if (file) {
        read = !std::ferror(file);
        std::fclose(file);
    }
    if (!read) {
        int error = errno;
        bool ignored;
        LoadBuffer(nullptr, 0, nullptr, &ignored);
        data_->parseError = "cannot read " + Quoted(hostPath, ": ").append(std::strerror(error));
        *loaded = false;
        return S_FALSE;
    }
    return LoadBuffer(std::move(bytes), size, checked ? &check : nullptr, loaded);
}

HRESULT Document::LoadXml(std::string_view text, bool* loaded)
{
    auto bytes = std::make_unique_for_overwrite<char[]>(text.size());
    if (!text.empty()) // an empty view may hold no pointer at all
        std::memcpy(bytes.get(), text.data(), text.size());
    return LoadBuffer(std::move(bytes), text.size(), nullptr, loaded);
}

HRESULT Document::LoadXmlInPlace(char* text, size_t size, bool* loaded)
{
    if (!text)
        return LoadXml({}, loaded);
    return LoadBuffer(nullptr, size, nullptr, loaded, text);
}

bool Document::HasAttributes() const { return data_->attributes; }

const std::string& Document::ParseError() const { return data_->parseError; }

Node Document::AsNode() const { return Node(data_, *data_->doc); }

Node Document::DocumentElement() const
{
    for (pugi::xml_node child = data_->doc->first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && child != data_->graveyard)
            return Node(data_, child);
    return Node();
}

HRESULT Document::AppendProcessingInstruction(std::string_view target, std::string_view data, Node* created)
{
    if (!IsXmlName(target))
        return Fail(Quoted(target, " is not a valid processing instruction target"));
    if (data.find("?>") != std::string_view::npos)
        return Fail("the data of a processing instruction cannot hold \"?>\"");
    // What loading would refuse is not written: a declaration not first or
    // not as XML writes it, and the other spellings of its reserved target.
    bool declaration = target == "xml";
    if (!declaration && !CheckDeclaration("<?" + std::string(target) + "?>").empty())
        return Fail(Quoted(target, " is a reserved processing instruction target"));
    if (declaration) {
        std::string reason = CheckDeclaration("<?xml " + std::string(data) + "?>");
        if (!reason.empty())
            return Fail(reason);
        for (pugi::xml_node child = data_->doc->first_child(); child; child = child.next_sibling())
            if (child != data_->graveyard)
                return Fail("the XML declaration must be the first node of the document");
    }
    ++data_->additions;
    pugi::xml_node node = data_->doc->append_child(pugi::node_pi);
    if (!node || !node.set_name(std::string(target).c_str()) || !node.set_value(data.data(), data.size()))
        return RaiseComError(E_OUTOFMEMORY, kSource, L"out of memory");
    if (declaration && data_->graveyard) {
        // Put before the nodes taken out of the tree: the document's
        // children changed otherwise than by an append.
        data_->doc->prepend_move(node);
        ++data_->removals;
    }
    *created = Node(data_, node);
    return S_OK;
}

std::string Document::Xml(bool lineFeedBetweenTags) const
{
    std::string text;
    StringWriter writer(&text, lineFeedBetweenTags);
    Serialise(*data_, writer);
    return text;
}

namespace {

// Writes a file (created or replaced) through `write`, then a line feed.
template <class Write>
HRESULT WriteTextFile(std::wstring_view path, const Write& write)
{
    std::string hostPath = HostPath(path);
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    bool ok = file != nullptr;
    if (file) {
        FileWriter writer(file);
        write(writer);
        writer.Put("\n");
        ok = writer.ok;
    }
    int error = errno;
    if (file && std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return Fail("cannot write " + Quoted(hostPath, ": ").append(std::strerror(error)));
    return S_OK;
}

} // namespace

// ---- Searching below a node and reading attributes by name --------------

HRESULT Node::SelectDescendantElements(std::string_view name, std::vector<Node>* elements) const
{
    elements->clear();
    if (!IsXmlName(name))
        return Fail(Quoted(name, " is not a name to select elements by"));
    if (attribute_ || !data_)
        return S_OK;
    const std::string key(name);
    // Depth first without recursion: the depth of a loaded document comes
    // from its file. Nodes taken out of the tree are not searched.
    pugi::xml_node node = node_;
    while (node) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), key.c_str()) == 0)
            elements->push_back(Node(data_, node));
        pugi::xml_node next = node.first_child();
        if (next == data_->graveyard)
            next = next.next_sibling();
        while (!next && node != node_) {
            next = node.next_sibling();
            if (next && next == data_->graveyard)
                next = next.next_sibling();
            if (!next)
                node = node.parent();
        }
        if (!next)
            break;
        node = next;
    }
    return S_OK;
}

bool Node::GetAttribute(std::string_view name, std::string* value) const
{
    if (Type() != NodeType::Element)
        return false;
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (std::string_view(a.name()) == name) {
            *value = a.value();
            return true;
        }
    return false;
}

// -------------------------------------------------------------------------

HRESULT Document::Save(std::wstring_view path) const
{
    return WriteTextFile(path, [this](FileWriter& writer) { Serialise(*data_, writer); });
}

HRESULT SaveXmlText(std::wstring_view path, std::string_view text)
{
    return WriteTextFile(path, [text](FileWriter& writer) { writer.Put(text); });
}

} // namespace platform::msxml
