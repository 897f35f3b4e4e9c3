/*
 * Puts an obstacle at a path, clears it away, and puts into words what lies there. PlantAt begins
 * with Unplant, so a second plant replaces the first. Describe's text can be compared from before
 * and after a run.
 */
#include "tests/harness/planted.hpp"

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/harness/system.hpp"

namespace harness {
namespace {

constexpr const char* kVictim = "/etc/victim";

}  // namespace

const char* NameOf(Plant plant) {
    constexpr const char* kNames[] = {"link", "folder", "file of another user"};
    // The enumerator is the index, so the names must keep the order of Plant: Folder is 1 and
    // gives "folder".
    return kNames[static_cast<int>(plant)];
}

bool PlantAt(const std::string& path, Plant plant) {
    Unplant(path);
    switch (plant) {
        case Plant::Link: std::filesystem::create_symlink(PutFile(kVictim, "precious\n"), path); return true;
        case Plant::Folder:
            std::filesystem::create_directory(path);
            // Set separately because the umask cuts the mode that create_directory gives.
            std::filesystem::permissions(path, std::filesystem::perms::all);
            return true;
        case Plant::OtherUsersFile: return PutOtherUsersFile(path);
    }
    return false;
}

void Unplant(const std::string& path) {
    // Unmounting comes first, since a mount point cannot be removed; where nothing is mounted the
    // call fails, and that is ignored.
    umount2(path.c_str(), MNT_DETACH);  // what another user's file left
    std::filesystem::remove_all(path);
}

std::string Describe(const std::string& path) {
    namespace fs = std::filesystem;
    switch (fs::symlink_status(path).type()) {
        case fs::file_type::not_found: return "nothing";
        case fs::file_type::symlink: {
            const fs::path target = fs::read_symlink(path);
            return "link to " + target.string() + (Exists(target) ? ": " + FileContent(target) : "");
        }
        case fs::file_type::directory: {
            std::string entries = "folder:";
            for (const auto& entry : fs::directory_iterator(path)) entries += " " + entry.path().filename().string();
            return entries;
        }
        case fs::file_type::regular: {
            struct stat status {};
            stat(path.c_str(), &status);
            return "file of user " + std::to_string(status.st_uid) + ": " + FileContent(path);
        }
        default: return "something else";
    }
}

}  // namespace harness
