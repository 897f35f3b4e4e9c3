#include "mgapi/hba_conf.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mgapi/core/log.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr char ghbaConfFileName[] = "/etc/hba.conf";
constexpr char ghbaConfFileContents[] = "com.corvan.cvsdm64";
constexpr char glibcvsdmFileName1[] = "/usr/lib/cim/libcvsdm_adapter_provider.so";
constexpr char glibcvsdmFileName2[] = "/lib/cim/libcvsdm_adapter_provider.so";

bool IsReadable(const std::string& path) { return static_cast<bool>(support::OpenFile(path, O_RDONLY)); }

// Always appends, so that other vendors' entries survive even when the file could not be read.
void createHBAConfFile(const std::string& library, bool afterOtherText) {
    // The last line of an existing file may lack its line end.
    const std::string entry = std::string(afterOtherText ? "\n" : "") +
                              support::Format("%s          %s\n", ghbaConfFileContents, library.c_str());
    support::UniqueFd file = support::OpenFile(ghbaConfFileName, O_WRONLY | O_CREAT | O_APPEND);
    if (!file || !support::WriteAll(file.get(), support::TextBytes(entry)) || !file.close()) {
        MGAPI_LOG_ERROR("Cannot write %s: %s", ghbaConfFileName, std::strerror(errno));
    }
}

}  // namespace

std::string findlibcvsdm_adapter_provider(const std::string& loadedLibrary) {
    if (IsReadable(loadedLibrary)) return loadedLibrary;
    return IsReadable(glibcvsdmFileName1) ? glibcvsdmFileName1 : glibcvsdmFileName2;
}

bool haslibcvsdmEntry(std::string_view content) {
    return std::ranges::any_of(support::Split(content, '\n'), [](std::string_view line) {
        return support::Trimmed(line).starts_with(ghbaConfFileContents);
    });
}

void checkAndInstallHBAConfFile(const std::string& loadedLibrary) {
    const auto content = support::ReadTextFile(ghbaConfFileName);
    if (content && haslibcvsdmEntry(*content)) return;
    createHBAConfFile(findlibcvsdm_adapter_provider(loadedLibrary), content.has_value());
}

}  // namespace mgapi
