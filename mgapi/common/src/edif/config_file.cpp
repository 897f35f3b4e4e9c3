/*
 * Turns auth-els.conf into a list of nodes and back into text. Reading hands the file's lines to
 * an EdifParser, which works on the caller's list; writing rebuilds each line from the node's
 * type, group and options, then replaces the file as a whole. A load without a path uses the
 * directory held by the core at that moment, which TCLISetEDiffConfigPath can change. Loads
 * through LoadEdifConfig also log the list, with secrets masked.
 */
#include "mgapi/common/src/edif/config_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "mgapi/common/src/edif/config_parser.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

// The number that lifts the lower limits is a site's own and no built-in one: unset, this setting lifts nothing.
constexpr const char* kOverrideKey = "node.agent.edif.override.value";

// Spaces before a line. A row {6, 12} puts a group's header and braces at column 6 and its members
// and comments at column 12.
struct Indentation {
    size_t header;
    size_t member;
};

// By EdifGroup.
constexpr std::array<Indentation, 10> kIndentation{
    {{0, 0}, {0, 3}, {3, 6}, {6, 12}, {3, 6}, {6, 12}, {3, 6}, {6, 12}, {3, 6}, {3, 6}}};

constexpr const char* kFileName = "auth-els.conf";

std::string PathIn(const std::string& directory) { return directory + "/" + kFileName; }

std::string EntryText(const EDIFCONF& node) {
    if (!node.isMember()) return node.name;
    if (!node.value.disabled) return node.name + " = " + node.text();
    // Every group keeps the marker of a disabled member, so that a rewrite never turns a setting on.
    const bool tight = node.group == EdifGroup::SharedSecret && node.type == EdifType::Text;
    return "# " + node.name + (tight ? "=" : " = ") + node.text();
}

std::string Indented(const EDIFCONF& node, const std::string& text) {
    // Foreign lines go back as they are, with no indentation added.
    if (node.type == EdifType::Foreign) return text;
    const Indentation indentation = kIndentation.at(static_cast<size_t>(node.group));
    return std::string(node.type == EdifType::Header ? indentation.header : indentation.member, ' ') + text;
}

std::string FileText(const EdifConfig& config) {
    std::string text;
    for (const EDIFCONF& node : config) {
        text += Indented(node, EntryText(node));
        if (!node.trailingComment.empty()) text += " " + node.trailingComment;
        text += '\n';
        // The brace is indented like its header, because the header's node is passed along with
        // it.
        if (node.isHeader() && configGetOption(node, kEdifImpliedBrace)) text += Indented(node, "{\n");
    }
    return text + '\n';
}

}  // namespace

std::string EdifConfigPath() { return PathIn(CoreGetEDiffConfigPath()); }

int TCLISetEDiffConfigPath() {
    const PreferenceFile preferences = TCLIOpenPreferenceFile(TCLIGetConfigFileName(), kPrefRead);
    if (!preferences) return kCoreFailure;

    // The keys are tried in order. A key that is unset, or whose directory lacks the file, passes
    // the turn to the next.
    for (const char* key : {"node.agent.edif.config.path", "node.agent.edif.source.path"}) {
        std::string directory;
        struct stat entry {};
        if (TCLIPrefGetProperty(preferences.get(), key, directory) != kSuccess) continue;
        if (stat(PathIn(directory).c_str(), &entry) != 0) continue;
        // An entry that is not a regular file still ends the search with success, but leaves the
        // directory in force unchanged.
        if (S_ISREG(entry.st_mode)) CoreSetEDiffConfigPath(directory.c_str());
        return kSuccess;
    }
    return kCoreFailure;
}

int CoreEDifConfigCreateListFromFile(EdifConfig& config, const std::string& path) {
    CoreDebug("CoreEDifConfigCreateListFromFile: %s", path.c_str());
    const support::UniqueFd file = support::OpenFile(path, O_RDONLY);
    struct stat status {};
    // A directory can be opened for reading, so it has to be ruled out explicitly. Asking the open
    // descriptor, not the path, makes the answer hold for the very file that is read below.
    if (!file || fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) return kEdifFileNotOpened;

    // Cleared only once the file is open: a file that cannot be opened leaves the caller's list
    // alone, while a failed read leaves it empty.
    config.clear();
    const auto content = support::ReadAll(file.get());
    if (!content) return kEdifFileIoError;
    EdifParser parser(config);
    // The file is split at its line feeds, whatever the length of a line: read in pieces of a fixed size, a long line
    // would become several entries, each short of its last character.
    for (const std::string_view line : support::Split(support::ByteView(*content).chars(), '\n'))
        parser.CoreConfigParseString(line);
    return kEdifFileDone;
}

int CoreEDifConfigWriteToFile(const EdifConfig& config, const std::string& path) {
    CoreDebug("CoreEDifConfigWriteToFile: %s", path.c_str());
    // An empty list would otherwise replace the configuration with a single line feed.
    if (config.empty()) return kEdifFileNothingToWrite;
    // The text holds shared secrets in full, since EntryText uses text() and not shownText(), so
    // the file needs the private mode.
    return support::ReplaceFile(path, FileText(config), support::kPrivateFileMode) ? kEdifFileDone : kEdifFileIoError;
}

void CoreEDifConfigDisplay(const EdifConfig& config) {
    // EntryText yields the secret itself, so the finished line must be masked before it is logged.
    for (const EDIFCONF& node : config) CoreDebug("%s", MaskedEdifLine(Indented(node, EntryText(node))).c_str());
}

int LoadEdifConfig(EdifConfig& config, const std::string& path) {
    const int status = CoreEDifConfigCreateListFromFile(config, path);
    // Success is 1 here, not 0, so a status must be compared with kEdifFileDone.
    if (status == kEdifFileDone) CoreEDifConfigDisplay(config);
    return status;
}

int LoadEdifConfig(EdifConfig& config) { return LoadEdifConfig(config, EdifConfigPath()); }

// Tries the copy in the working folder, not the one in force.
int TestEDiffConfig() {
    EdifConfig config;
    return LoadEdifConfig(config, kFileName);
}

bool LiftsLowerLimits(const EDIFCONF& member) {
    const int overrideValue = TCLIPreferenceGetKeyValue(kOverrideKey);
    // Zero stands for no setting. Without the first test, a member holding 0, or a text without
    // leading digits, whose number() is 0, would match it.
    return overrideValue != 0 && !member.value.disabled && member.number() == overrideValue;
}

int GetEDifConfigOverrideLowerLimitOption() {
    EdifConfig config;
    if (const int status = LoadEdifConfig(config); status != kEdifFileDone) {
        TcliDebug("GetEDifConfigOverrideLowerLimitOption: Error reading confile file (%s)!", EdifConfigPath().c_str());
        // A failed load gives -1 or -2, which cannot be mistaken for the 0 or 1 of the search
        // below.
        return status;
    }
    return std::any_of(config.begin(), config.end(), [](const EDIFCONF& node) {
        return node.isMember() && support::EqualsIgnoringCase(node.name, edif::kOverrideLowerLimits) &&
               LiftsLowerLimits(node);
    });
}

}  // namespace mgapi
