/*
 * Keeps the path of the graph-drawing program in one process-wide string, which is either set
 * directly or found through the configuration file.
 */
#include "mgapi/common/src/monitor/plot_program.hpp"

#include <sys/stat.h>

#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/core/status.hpp"
#include "support/constinit.hpp"

namespace mgapi {
namespace {

constexpr size_t kLongestPath = 259;

CVFC_CONSTINIT_TEXT std::string g_ExternalPlotToolPath;

}  // namespace

const std::string& CoreGetExternalPlotToolPath() { return g_ExternalPlotToolPath; }

int TCLISetExternalPlotToolPath(const char* path) {
    if (!path) return kFailure;
    g_ExternalPlotToolPath = std::string_view(path).substr(0, kLongestPath);
    return kSuccess;
}

int TCLIFindExternalPlotToolPath() {
    g_ExternalPlotToolPath.clear();
    const PreferenceFile file = OpenConfigFile();
    if (!file) return kFailure;
    const std::optional<std::string> directory = PrefGetProperty(file.get(), "node.app.external.plot.path");
    if (!directory) return kFailure;
    // Cut before the check, so that the path tested is exactly the one stored.
    const std::string path = (*directory + "/gnuplot").substr(0, kLongestPath);
    struct stat status {};
    // The test is for the owner's execute bit, whoever runs this process.
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & S_IXUSR) == 0) return kFailure;
    return TCLISetExternalPlotToolPath(path.c_str());
}

}  // namespace mgapi
