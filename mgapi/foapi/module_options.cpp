#include "mgapi/foapi/module_options.hpp"

#include <cvsdm/sd_status.h>

#include <algorithm>

#include "mgapi/foapi/option_string.hpp"
#include "mgapi/foapi/option_table.hpp"
#include "mgapi/foapi/transport.hpp"
#include "support/file.hpp"
#include "support/file_lock.hpp"
#include "support/process.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Contains;
using Search = ModuleOptionFile::Search;

struct Candidate {
    const char* path;
    bool olderKind;
};

constexpr Candidate kCandidates[] = {
    {"/etc/conf.modules", true},
    {"/etc/modprobe.conf.local", false},
    {"/etc/modprobe.conf", false},
    {"/etc/modules.conf", true},
};

constexpr const char* kConfigRequired = " ConfigRequired=1";
constexpr const char* kUseNewerStore = " cv2xuseextopts=1";

bool IsSpace(char ch) { return support::kWhiteSpace.find(ch) != std::string_view::npos; }

bool AnyLine(ModuleOptionFile& file, bool (*test)(std::string_view)) {
    return std::ranges::any_of(file.moduleLines(), [&](const std::string& line) { return test(line); });
}

/// Removes each word `word`, with the blank before it.
void EraseWord(std::string& line, std::string_view word) {
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at)) {
        const size_t end = at + word.size();
        if (at == 0 || !IsSpace(line[at - 1]) || (end < line.size() && !IsSpace(line[end]))) {
            ++at;
            continue;
        }
        line.erase(at - 1, end - at + 1);
    }
}

/// Puts `words` at the end of the line, before its line end.
void Append(std::string& line, std::string_view words) { line.insert(line.size() - LineEndOf(line).size(), words); }

/// Returns whether that dropped a value or items of the older store.
bool PointAtNewerStore(std::string& line) {
    if (Contains(line, "cv2xuseextopts=")) return false;
    // The value and the items go, and the backup keeps them; the words around them are the administrator's, and stay.
    const bool dropped = EraseOlderValue(line);
    if (LineEndOf(line).empty()) line += '\n';
    Append(line, kUseNewerStore);
    return dropped;
}

}  // namespace

std::optional<ModuleOptionFile> ModuleOptionFile::read(const std::string& module, Search search) {
    if (module.empty()) return std::nullopt;
    for (const Candidate& candidate : kCandidates) {
        if (search == Search::OlderFiles && !candidate.olderKind) continue;
        auto lock = support::FileLock::IfPresent(candidate.path);
        auto text = support::ReadTextFile(candidate.path);
        if (!text) continue;
        if (!lock) return std::nullopt;  // nor may another file stand in for one that cannot be locked

        ModuleOptionFile file;
        file.lock_ = std::move(lock);
        file.module_ = module;
        file.path_ = candidate.path;
        file.olderKind_ = candidate.olderKind;
        file.original_ = std::move(*text);
        for (const std::string_view line : support::Split(file.original_, '\n')) {
            if (!file.lines_.empty()) file.lines_.back() += '\n';
            file.lines_.emplace_back(line);
        }
        return file;
    }
    return std::nullopt;
}

size_t ModuleOptionFile::endOfModuleName(std::string_view line) const { return EndOfModuleName(line, module_); }

size_t EndOfModuleName(std::string_view line, const std::string& module) {
    if (support::Trimmed(line).starts_with('#')) return std::string_view::npos;
    const std::string words = "options " + module;
    for (size_t at = line.find(words); at != std::string_view::npos; at = line.find(words, at + 1)) {
        const size_t end = at + words.size();
        if (end == line.size() || IsSpace(line[end])) return end;
    }
    return std::string_view::npos;
}

std::vector<std::reference_wrapper<std::string>> ModuleOptionFile::moduleLines() {
    std::vector<std::reference_wrapper<std::string>> found;
    for (std::string& line : lines_) {
        if (endOfModuleName(line) != std::string_view::npos) found.emplace_back(line);
    }
    return found;
}

std::string* ModuleOptionFile::firstModuleLine() {
    const auto lines = moduleLines();
    return lines.empty() ? nullptr : &lines.front().get();
}

SD_UINT32 ModuleOptionFile::storeLine(std::string*& line) {
    line = nullptr;
    // A value in the numeric form is the driver's own, on whichever of the module's lines it stands: the bindings are
    // not ours to show or to change while the module has one, even when a later line holds items.
    if (AnyLine(*this, HasNumericOlderValue)) return SD_ERR_INVALID_REGISTRY_SETTING;
    const auto lines = moduleLines();
    // Options of all the module's lines reach the driver, the later after the earlier, and it takes the last key's
    // value, so the last line with the key holds the store. Only that line is read and replaced: the others are the
    // administrator's, and a line written over another would lose the words of that line.
    const auto last =
        std::ranges::find_if(lines.rbegin(), lines.rend(), [](std::string& each) { return HasOlderKey(each); });
    line = last != lines.rend() ? &last->get() : firstModuleLine();
    return SD_OK;
}

void ModuleOptionFile::setModuleLine(std::string* place, const std::string& line) {
    if (place != nullptr) {
        *place = line;
    } else {
        lines_.push_back(line);
    }
}

bool ModuleOptionFile::backUp(std::string_view suffix) const {
    return support::ReplaceSystemFile(path_ + std::string(suffix), original_);
}

SD_UINT32 ModuleOptionFile::save() const {
    std::string text;
    for (const std::string& line : lines_) text += line;
    return support::ReplaceSystemFile(path_, text) ? SD_OK : SD_ERR_NO_DATA;
}

support::FileLock LockModuleOptions(const std::string& module) {
    return module.empty() ? support::FileLock() : support::FileLock(MirrorFileOf(module));
}

std::string OlderLineForBindings(const std::string& module, std::string line) {
    if (line.empty()) return "\noptions " + module + kConfigRequired + " " + std::string(kOlderStoreKey);
    if (HasOlderItems(line)) return line;
    // The newer store's upkeep left that word to point the driver away from the value that is written now.
    EraseWord(line, support::Trimmed(kUseNewerStore));
    // Another value was chosen through the feature list, and the driver honours the bindings under each of them:
    // a write of the bindings does not undo that choice. Without one the line gets what a line made anew has.
    if (!Contains(line, "ConfigRequired=")) line.insert(EndOfModuleName(line, module), kConfigRequired);
    if (!HasOlderKey(line)) Append(line, " " + std::string(kOlderStoreKey));
    return line;
}

SD_UINT32 cvapi_get_optline_from_old_file(uint32_t instance, std::string& line) {
    auto file = ModuleOptionFile::read(DriverModuleOf(instance), Search::OlderFiles);
    if (!file) return SD_ERR_NO_DATA;
    std::string* found = nullptr;
    if (const SD_UINT32 status = file->storeLine(found); status != SD_OK) return status;
    line = found != nullptr ? *found : "";
    return SD_OK;
}

SD_UINT32 cvapi_set_optline_to_old_file(uint32_t instance, const std::string& line) {
    const support::FileLock lock = LockModuleOptions(DriverModuleOf(instance));
    if (!lock) return SD_ERR_NO_DATA;
    auto file = ModuleOptionFile::read(DriverModuleOf(instance), Search::OlderFiles);
    std::string* place = nullptr;
    if (!file || file->storeLine(place) != SD_OK) return SD_ERR_NO_DATA;
    file->setModuleLine(place, line);
    return file->save();
}

SD_UINT32 cvapi_read_old_conf_file(const std::string& module, bool& found) {
    auto file = ModuleOptionFile::read(module, Search::OlderFiles);
    found = file && AnyLine(*file, HasOlderKey);
    return file ? SD_OK : SD_ERR_NO_DATA;
}

SD_UINT32 cvapi_update_old_conf_file(const std::string& module) {
    const support::FileLock lock = LockModuleOptions(module);
    if (!lock) return SD_ERR_NO_DATA;
    auto file = ModuleOptionFile::read(module, Search::AllFiles);
    if (!file) return SD_ERR_NO_DATA;
    if (file->moduleLines().empty()) file->setModuleLine(nullptr, "\noptions " + module + "\n");

    bool droppedValue = false;
    for (std::string& line : file->moduleLines()) {
        if (!Contains(line, "ConfigRequired=")) line.insert(file->endOfModuleName(line), kConfigRequired);
        if (file->isOlderKind() && PointAtNewerStore(line)) droppedValue = true;
    }
    return !droppedValue || file->backUp(".vbak") ? file->save() : SD_ERR_NO_DATA;
}

SD_UINT32 cvapi_get_drv_param_optline(uint32_t instance, std::string& line) {
    auto file = ModuleOptionFile::read(DriverModuleOf(instance), Search::AllFiles);
    if (!file) return SD_ERR_NO_DATA;
    const std::string* found = file->firstModuleLine();
    line = found != nullptr ? *found : "";
    return found != nullptr ? SD_OK : SD_ERR_NO_DATA;
}

SD_UINT32 cvapi_set_drv_param_optline(uint32_t instance, const std::string& line) {
    const support::FileLock lock = LockModuleOptions(DriverModuleOf(instance));
    if (!lock) return SD_ERR_NO_DATA;
    auto file = ModuleOptionFile::read(DriverModuleOf(instance), Search::AllFiles);
    if (!file) return SD_ERR_NO_DATA;
    file->setModuleLine(file->firstModuleLine(), line);
    return file->save();
}

void UpdateModuleDependencies() { support::RunProgram({"depmod", "-a"}); }

}  // namespace mgapi
