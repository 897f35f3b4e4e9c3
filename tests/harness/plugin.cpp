/*
 * Runs the plug-in as a child process and turns its XML into a tree of Field and Structure.
 * ParseDocument checks the text as a whole, then hands the root element to ReadField as a field
 * without a name; ReadField and ReadStructure call each other as deep as the document nests. Text
 * that breaks a checked rule throws, so a caller gets a complete tree or an exception.
 */
#include "tests/harness/plugin.hpp"

#include <pugixml.hpp>
#include <stdexcept>

#include "support/text.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/system.hpp"

namespace harness {
namespace {

void Require(bool holds, const std::string& otherwise) {
    if (!holds) throw std::runtime_error(otherwise);
}

std::vector<pugi::xml_node> Elements(const pugi::xml_node& parent) {
    std::vector<pugi::xml_node> elements;
    for (const pugi::xml_node& child : parent) {
        if (child.type() == pugi::node_element) {
            elements.push_back(child);
        } else {
            // ParseDocument keeps whitespace as text nodes, so indentation turns up between the
            // elements; only blank text may pass.
            Require(support::Trimmed(child.value()).empty(), std::string("stray text: ") + child.value());
        }
    }
    return elements;
}

Field ReadField(const pugi::xml_node& node);

Structure ReadStructure(const pugi::xml_node& node) {
    // pugixml reads a missing attribute as an empty string, so a structure without typeName is not
    // refused.
    Structure structure{node.attribute("typeName").value()};
    for (const pugi::xml_node& field : Elements(node)) structure.fields.push_back(ReadField(field));
    return structure;
}

Field ReadField(const pugi::xml_node& node) {
    Field field{node.attribute("name").value()};
    const auto content = Elements(node);
    Require(content.size() == 1, "not exactly one value in field '" + field.name + "'");
    const pugi::xml_node& value = content.front();
    field.type = value.name();
    if (field.type == "structure") {
        // A single structure is stored like a list of one; only the type tells them apart.
        field.items.push_back(ReadStructure(value));
    } else if (field.type == "list") {
        const std::string elementType = value.attribute("type").value();
        // A list with type "string" becomes "list of string", its elements go to values, and value
        // stays empty.
        field.type = "list of " + elementType;
        for (const pugi::xml_node& element : Elements(value)) {
            Require(element.name() == elementType, std::string(element.name()) + " in a " + field.type);
            if (elementType == "structure") {
                field.items.push_back(ReadStructure(element));
            } else {
                field.values.emplace_back(element.child_value());
            }
        }
    } else {
        field.value = value.child_value();
    }
    return field;
}

std::string RunPlugin(Words words, std::string_view input) {
    // The words are taken by value, so the caller's list does not gain the program's path.
    words.insert(words.begin(), BuiltPath("bin/fcplugin"));
    const Outcome outcome = Run(words, input);
    Require(outcome.status == 0, "fcplugin ended with " + std::to_string(outcome.status) + ": " + outcome.errors);
    return outcome.output;
}

}  // namespace

const Field& Structure::field(std::string_view name) const {
    for (const Field& candidate : fields) {
        // The first field of that name wins, and the reference lasts only as long as this
        // structure's fields.
        if (candidate.name == name) return candidate;
    }
    throw std::runtime_error(typeName + " has no field '" + std::string(name) + "'");
}

Structure Structure::item(std::string_view listField) const {
    const auto& found = field(listField).items;
    if (found.size() != 1) throw std::runtime_error(std::to_string(found.size()) + " items; " + message());
    return found.front();
}

Words Structure::names() const {
    Words result;
    for (const Field& each : fields) result.push_back(each.name);
    return result;
}

NamedValues Structure::values() const {
    NamedValues result;
    // Lists and nested structures appear with an empty value.
    for (const Field& each : fields) result.emplace_back(each.name, each.value);
    return result;
}

Field ParseDocument(const std::string& xml) {
    pugi::xml_document document;
    // As a fragment, so that text around the root element is seen and refused.
    const auto parsed =
        document.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment);
    // The declaration is tested in the raw text because these parse options leave it out of the
    // tree.
    Require(parsed && xml.starts_with("<?xml version=\"1.0\"?>"), "not well-formed: " + xml);
    const auto roots = Elements(document);
    Require(roots.size() == 1 && roots.front().name() == std::string("output"), "not one document: " + xml);
    return ReadField(roots.front());
}

std::string PluginText(const Words& words) { return RunPlugin(words, ""); }

Structure PluginResult(const Words& words) {
    const Field document = ParseDocument(PluginText(words));
    Require(document.type == "structure", "the document holds a " + document.type);
    return document.items.front();
}

Words PluginList(const Words& words, std::string_view field) {
    const Field document = ParseDocument(PluginText(words));
    Require(document.type == "list of structure", "the document holds a " + document.type);
    Words values;
    // A structure that lacks the field throws instead of being passed over.
    for (const Structure& item : document.items) values.push_back(item[field]);
    return values;
}

// With no adapter listed, at(0) throws std::out_of_range.
std::string FirstAdapter() { return PluginList({"-t", "adapter", "list"}, "Adapters").at(0); }

std::string PluginSession(std::string_view input, const Words& switches) { return RunPlugin(switches, input); }

std::string TextDocument(std::string_view lines) {
    const std::string frame = std::string(52, '*') + "\n";
    // The lines must end with their own newline, or the closing row of asterisks joins the last
    // one.
    return frame + std::string(lines) + frame;
}

}  // namespace harness
