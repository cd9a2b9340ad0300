/*
 * Parses XML by recursive descent into a tree in which each element owns its children. One cursor
 * moves over the text with a line count beside it; Document handles what surrounds the root, and
 * Element calls itself for each child. The first failure stores its message, and the callers pass
 * false or null up to Document, which returns it as the error. Prefixes are dropped when names are
 * stored and case is ignored when they are looked up. XmlEscaped is the counterpart for writing.
 */
#include "ion_beam/xml_reader.h"

#include <cctype>
#include <charconv>

namespace alpharange::ion_beam {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// Cuts at the first colon: "a:layer" becomes "layer", so equal names from different namespaces
// cannot be told apart afterwards.
std::string WithoutPrefix(std::string_view name) {
    const std::size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// Bytes from 0x80 up are accepted so that letters of several UTF-8 bytes stay whole in a name.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The lead byte tells the length and each later byte carries six bits: 0x20AC becomes E2 82 AC.
// The caller has already refused surrogates and codes above 0x10FFFF, so four bytes are enough.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Good for one Document call, as the cursor and counts are not reset. It holds only a view, so the
// text must outlive the reader.
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    calc::Result<std::unique_ptr<XmlElement>> Document() {
        if (s_.size() > MaxXmlBytes)
            return calc::Error{"larger than " + std::to_string(MaxXmlBytes >> 20) + " MiB"};
        // Skips a UTF-8 byte order mark, which would otherwise stand where the first '<' is
        // expected.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") k_ = 3;
        if (!Misc()) return Failure();
        if (!At("<")) return Fail("no element: this is not an XML file");
        std::unique_ptr<XmlElement> root = Element(1);
        if (!root) return Failure();
        if (!Misc()) return Failure();
        if (k_ < s_.size()) return Fail("text after the root element '" + root->name + "' ends");
        return root;
    }

  private:
    std::string_view s_;
    // Must not pass s_.size(), because substr in At throws beyond it.
    std::size_t k_ = 0;
    // Counts newlines the cursor has crossed. Code that moves k_ directly, without Advance, must
    // either step over characters known not to be newlines or count them itself, as Text does.
    int line_ = 1;
    std::size_t elements_ = 0;
    std::string error_;

    calc::Error Failure() const { return calc::Error{error_}; }
    calc::Error Fail(std::string why) {
        error_ = "line " + std::to_string(line_) + ": " + std::move(why);
        return Failure();
    }
    bool Stop(std::string why) {
        Fail(std::move(why));
        return false;
    }
    bool At(std::string_view what) const { return s_.substr(k_, what.size()) == what; }
    void Advance(std::size_t n) {
        for (std::size_t e = std::min(s_.size(), k_ + n); k_ < e; ++k_)
            if (s_[k_] == '\n') ++line_;
    }
    void Blanks() {
        while (k_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[k_]))) Advance(1);
    }
    // Past the next end, or false at the end of the text.
    bool SkipPast(std::string_view end, const char* what) {
        // When the end is missing the cursor has not moved yet, so the error names the line where
        // the construct begins.
        const std::size_t at = s_.find(end, k_);
        if (at == std::string_view::npos) return Stop(std::string(what) + " does not end");
        Advance(at + end.size() - k_);
        return true;
    }
    // Blanks, comments, processing instructions; a document type is refused.
    bool Misc() {
        for (;;) {
            Blanks();
            if (At("<?")) {
                if (!SkipPast("?>", "a processing instruction")) return false;
            } else if (At("<!--")) {
                if (!SkipPast("-->", "a comment")) return false;
            } else if (At("<!DOCTYPE") || At("<!doctype")) {
                return Stop(
                    "a document type declaration is not read (its entities could "
                    "expand without end)");
            } else {
                return true;
            }
        }
    }
    std::string Name() {
        const std::size_t start = k_;
        while (k_ < s_.size() && IsNameChar(s_[k_])) ++k_;
        return std::string(s_.substr(start, k_ - start));
    }
    // Text up to the next '<' (or the quote), entities replaced.
    bool Text(std::string& out, char until) {
        while (k_ < s_.size() && s_[k_] != until) {
            if (until != '<' && s_[k_] == '<') return Stop("'<' in an attribute's value");
            if (s_[k_] != '&') {
                if (s_[k_] == '\n') ++line_;
                out += s_[k_++];
                continue;
            }
            const std::size_t semicolon = s_.find(';', k_);
            // The distance limit keeps a stray '&' from pairing with a semicolon far away. The
            // longest form without leading zeros, "&#x10FFFF;", has its semicolon 9 characters on.
            if (semicolon == std::string_view::npos || semicolon - k_ > 12)
                return Stop("an '&' that begins no entity (write &amp;)");
            const std::string_view entity = s_.substr(k_ + 1, semicolon - k_ - 1);
            if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "amp")
                out += '&';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                // "&#x41;" and "&#65;" both give 'A'.
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                const std::string_view digits = entity.substr(hex ? 2 : 1);
                unsigned long code = 0;
                const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), code,
                                               hex ? 16 : 10);
                // Comparing r.ptr with the end refuses trailing characters, as in "&#12z;", which
                // from_chars alone would accept as 12.
                if (digits.empty() || r.ec != std::errc{} ||
                    r.ptr != digits.data() + digits.size() || code == 0 || code > 0x10FFFF ||
                    (code >= 0xD800 && code <= 0xDFFF))
                    return Stop("'&" + std::string(entity) + ";' is no character");
                AppendUtf8(out, code);
            } else {
                return Stop("unknown entity '&" + std::string(entity) + ";'");
            }
            // Resumes after the semicolon, so a replaced character is not read again: "&amp;lt;"
            // yields the text "&lt;".
            k_ = semicolon + 1;
        }
        return true;
    }
    // The element whose '<' is at k_, at depth.
    std::unique_ptr<XmlElement> Element(int depth) {
        // Each level of nesting is a recursive call, so this limit also bounds the use of the call
        // stack.
        if (depth > MaxXmlDepth) {
            Fail("elements nested deeper than " + std::to_string(MaxXmlDepth));
            return nullptr;
        }
        // Counts over the whole document, not per parent.
        if (++elements_ > MaxXmlElements) {
            Fail("more than " + std::to_string(MaxXmlElements) + " elements");
            return nullptr;
        }
        auto e = std::make_unique<XmlElement>();
        e->line = line_;
        ++k_;
        // The raw name is kept beside the stored one because the end tag must repeat it exactly,
        // prefix and case included.
        const std::string raw = Name();
        if (raw.empty()) {
            Fail("an element without a name");
            return nullptr;
        }
        e->name = WithoutPrefix(raw);
        for (;;) {
            Blanks();
            if (At("/>")) {
                k_ += 2;
                return e;
            }
            if (At(">")) {
                ++k_;
                break;
            }
            const std::string attribute = Name();
            Blanks();
            if (attribute.empty() || !At("=")) {
                Fail("element '" + e->name + "': an attribute is NAME=\"VALUE\"");
                return nullptr;
            }
            ++k_;
            Blanks();
            if (!At("\"") && !At("'")) {
                Fail("element '" + e->name + "': an attribute's value is quoted");
                return nullptr;
            }
            const char quote = s_[k_++];
            std::string value;
            if (!Text(value, quote)) return nullptr;
            if (k_ >= s_.size()) {
                Fail("element '" + e->name + "': an attribute's value does not end");
                return nullptr;
            }
            ++k_;
            // A repeated attribute is kept as a further entry; Attribute then finds the first.
            e->attributes.emplace_back(WithoutPrefix(attribute), std::move(value));
        }
        // Each round appends text up to the next '<' and then handles the markup there. Text
        // around children runs together: "<a>x<b/>y</a>" gives a the text "xy".
        for (;;) {
            if (!Text(e->text, '<')) return nullptr;
            if (k_ >= s_.size()) {
                Fail("element '" + e->name + "' (line " + std::to_string(e->line) +
                     ") does not end");
                return nullptr;
            }
            if (At("</")) {
                k_ += 2;
                const std::string end = Name();
                Blanks();
                if (end != raw || !At(">")) {
                    Fail("'" + e->name + "' (line " + std::to_string(e->line) + ") ends as '" +
                         WithoutPrefix(end) + "'");
                    return nullptr;
                }
                ++k_;
                return e;
            }
            // Comments and CDATA sections must be tested before the bare "<!" below, which would
            // refuse them.
            if (At("<!--")) {
                if (!SkipPast("-->", "a comment")) return nullptr;
            } else if (At("<![CDATA[")) {
                k_ += 9;
                const std::size_t end = s_.find("]]>", k_);
                if (end == std::string_view::npos) {
                    Fail("a CDATA section does not end");
                    return nullptr;
                }
                const std::size_t start = k_;
                // Advance is used for its line count; the section's content is copied as it
                // stands, with no entities replaced.
                Advance(end - k_);
                e->text += s_.substr(start, end - start);
                k_ += 3;
            } else if (At("<?")) {
                if (!SkipPast("?>", "a processing instruction")) return nullptr;
            } else if (At("<!")) {
                Fail("a declaration inside an element is not read");
                return nullptr;
            } else {
                std::unique_ptr<XmlElement> child = Element(depth + 1);
                if (!child) return nullptr;
                e->children.push_back(std::move(child));
            }
        }
    }
};

}  // namespace

// Searches direct children only and returns the first match. The pointer belongs to this element
// and lasts no longer than the child does.
const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const auto& c : children)
        if (SameName(c->name, childName)) return c.get();
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::Children(std::string_view childName) const {
    std::vector<const XmlElement*> out;
    for (const auto& c : children)
        if (SameName(c->name, childName)) out.push_back(c.get());
    return out;
}

// Null means the attribute is absent, while an attribute written as "" gives a pointer to an empty
// string.
const std::string* XmlElement::Attribute(std::string_view attribute) const {
    for (const auto& [name, value] : attributes)
        if (SameName(name, attribute)) return &value;
    return nullptr;
}

// The tree holds its own copies of names, values and text, so it may outlive the text passed in.
calc::Result<std::unique_ptr<XmlElement>> ReadXml(std::string_view text) {
    return Reader(text).Document();
}

// Escaping both kinds of quote lets the result stand in element text or in an attribute value
// under either quote. Text turns these five entities back.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace alpharange::ion_beam
