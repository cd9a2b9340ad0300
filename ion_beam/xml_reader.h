// A small XML reader for exchange files: elements with their attributes and text, in a tree. It
// reads what such files hold (a declaration, comments, CDATA, the five named entities and
// numeric characters) and refuses what they need not and what could exhaust memory: a document
// type declaration (its entities could expand without end), nesting deeper than MaxXmlDepth,
// more than MaxXmlElements elements, and any text past MaxXmlBytes. A refusal names the line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/result.h"

namespace alpharange::ion_beam {

inline constexpr int MaxXmlDepth = 64;
inline constexpr std::size_t MaxXmlElements = 100000;  // an IDF file holds a few hundred
inline constexpr std::size_t MaxXmlBytes = std::size_t{256} << 20;

struct XmlElement {
    std::string name;  // without a namespace prefix ("idf:spectrum" is "spectrum")
    std::vector<std::pair<std::string, std::string>> attributes;  // names without prefix
    std::string text;                                             // its own text, all of it
    std::vector<std::unique_ptr<XmlElement>> children;
    int line = 0;  // where it begins

    // The first child of this name (letter case aside), or nullptr.
    const XmlElement* Child(std::string_view childName) const;
    // Every child of this name.
    std::vector<const XmlElement*> Children(std::string_view childName) const;
    // The value of attribute, or nullptr.
    const std::string* Attribute(std::string_view attribute) const;
};

// The root element of text.
calc::Result<std::unique_ptr<XmlElement>> ReadXml(std::string_view text);

// text with &, <, > and quotes written as entities, for an element's text or an attribute.
std::string XmlEscaped(std::string_view text);

}  // namespace alpharange::ion_beam
