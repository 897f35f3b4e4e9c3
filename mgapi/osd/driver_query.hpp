// What a driver installer archive holds, and the agent's update thread.
#pragma once

#include <cstdint>
#include <string>

namespace mgapi {

// Each unpacks <installPath>/driver/<archive> where it lies. Returns 0 with the answer stored, or -1.

/// For a ".tgz" archive. An inbox installer's script is run to learn the version.
int OSSGetDriverVersion(const std::string& installPath, const std::string& archive, std::string& version);
/// For HP's ".tar.gz" archive of packages.
int OSSGetDriverVersionHP(const std::string& installPath, const std::string& archive, std::string& version);
/// The installer's directory, for either kind.
int OSSGetDriverDirName(const std::string& installPath, const std::string& archive, std::string& directory);

struct threadData {
    int32_t thread_no;
    char message[512];  // a command line
};

/// The body of a thread: copies the command of a threadData, signals g_scriptWaitCondition, and later has the shell
/// run the command.
void* OSSUpdateAgent(void* data);

}  // namespace mgapi
