// Runs the built fcplugin in the test's sandbox and reads its XML with a real parser, as esxcli would.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harness {

using Words = std::vector<std::string>;
using NamedValues = std::vector<std::pair<std::string, std::string>>;

struct Structure;

struct Field {
    std::string name;
    std::string type;              ///< "string", "int" or "bool"; for a list "list of " and its type
    std::string value;             ///< of a field that is no list
    Words values;                  ///< of a list of plain values
    std::vector<Structure> items;  ///< of a list of structures
};

/// One structure of a result document. Asking for a field that it lacks throws.
struct Structure {
    std::string typeName;
    std::vector<Field> fields;

    const Field& field(std::string_view name) const;
    /// The value of a string, int or bool field, as it was written.
    std::string operator[](std::string_view name) const { return field(name).value; }
    std::string message() const { return (*this)["Message"]; }

    std::vector<Structure> items(std::string_view listField) const { return field(listField).items; }
    /// The one structure in a list field; throws, naming the message, when there is not exactly one.
    Structure item(std::string_view listField) const;

    /// The names of the fields, and the fields with their values, in document order.
    Words names() const;
    NamedValues values() const;
};

/// A document as a field without a name: its one structure, or the structures of its list, are the `items`.
/// Throws unless the text is exactly one well-formed esxcli document.
Field ParseDocument(const std::string& xml);

/// The standard output of `fcplugin WORDS`, for text twins and help. Throws when it does not exit with status 0.
std::string PluginText(const Words& words);

/// The result structure of `fcplugin WORDS`.
Structure PluginResult(const Words& words);

/// For the list commands: the value of `field` in each structure of the document.
Words PluginList(const Words& words, std::string_view field);

/// The identifier of the first adapter that `adapter list` shows.
std::string FirstAdapter();

/// The standard output of a session in which `input` is typed at the prompt.
std::string PluginSession(std::string_view input, const Words& switches = {});

/// `lines` between the two rows of asterisks of a text document.
std::string TextDocument(std::string_view lines);

}  // namespace harness
