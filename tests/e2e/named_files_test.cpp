// Files that a command is given by name. Whatever else lies at that name (a link, a second name of somebody's file,
// another user's file, a FIFO, a folder, a device, a planted link on the way) is refused at once with the command's
// file-error text, and nothing is written through it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;

constexpr const char* kPort = "FC_21-00-02-C0-4A-11-22-30";
constexpr const char* kFarVictim = "/etc/victim";
constexpr const char* kPrecious = "precious\n";
// Generous for a build with a sanitizer; a command that waits on a FIFO never ends at all.
constexpr const char* kLongestRunSeconds = "10";
constexpr int kTimedOut = 124;

enum class Planted { SymbolicLink, DanglingLink, HardLink, Fifo, Folder, LinkToFifo, Device, LinkedFolder, OtherUsers };

const char* NameOf(Planted planted) {
    constexpr const char* kNames[] = {
        "symbolic link", "dangling link",           "hard link",           "FIFO", "folder", "link to a FIFO",
        "device",        "file in a linked folder", "file of another user"};
    return kNames[static_cast<int>(planted)];
}

/// A name that a command is given, in a folder that everyone may write to, and a file beside it that is not the
/// command's to change, on the same file system so that a hard link can be made to it.
struct Scene {
    explicit Scene(const std::string& folder)
        : named(folder + "/named"), keep(folder + "/keep"), victim(keep + "/victim") {}
    std::string named, keep, victim;

    void plant(Planted planted) const {
        umount2(named.c_str(), MNT_DETACH);  // what another user's file left
        for (const auto& path : {named, keep, std::string(kFarVictim)}) std::filesystem::remove_all(path);
        PutFile(victim, kPrecious);
        PutFile(kFarVictim, kPrecious);
        switch (planted) {
            case Planted::SymbolicLink: std::filesystem::create_symlink(kFarVictim, named); break;
            case Planted::DanglingLink:
                std::filesystem::remove(kFarVictim);
                std::filesystem::create_symlink(kFarVictim, named);
                break;
            case Planted::HardLink: std::filesystem::create_hard_link(victim, named); break;
            case Planted::Fifo: ASSERT_EQ(mkfifo(named.c_str(), 0666), 0); break;
            case Planted::Folder: std::filesystem::create_directory(named); break;
            case Planted::LinkToFifo:
                ASSERT_EQ(mkfifo((keep + "/fifo").c_str(), 0666), 0);
                std::filesystem::create_symlink(keep + "/fifo", named);
                break;
            case Planted::Device: std::filesystem::create_symlink("/dev/zero", named); break;
            case Planted::LinkedFolder: std::filesystem::create_directory_symlink(keep, named); break;
            case Planted::OtherUsers: ASSERT_TRUE(PutOtherUsersFile(named)); break;
        }
    }

    /// The path that the command is given.
    std::string given(Planted planted) const { return planted == Planted::LinkedFolder ? named + "/victim" : named; }

    /// Whether the run left everything but the name as it was.
    bool nothingElseChanged(Planted planted) const {
        if (planted == Planted::DanglingLink) return !Exists(kFarVictim);
        if (planted == Planted::Folder && !std::filesystem::is_empty(named)) return false;
        return FileContent(victim) == kPrecious && FileContent(kFarVictim) == kPrecious;
    }
};

std::string Message(const std::string& output) { return ParseDocument(output).items.at(0).message(); }
std::string Verbatim(const std::string& output) { return output; }

struct NamedPath {
    const char* command;
    std::function<Words(const std::string& path)> words;
    std::string (*outcome)(const std::string& output);
    std::function<std::string(const std::string& path)> refusal;
    std::vector<Planted> planted;
};

const std::vector<Planted> kForWriting = {Planted::SymbolicLink, Planted::DanglingLink, Planted::HardLink,
                                          Planted::Fifo,         Planted::Folder,       Planted::LinkedFolder,
                                          Planted::OtherUsers};
const std::vector<Planted> kForReading = {Planted::Fifo, Planted::Folder, Planted::LinkToFifo, Planted::Device};

auto Always(const char* text) {
    return [text](const std::string&) { return std::string(text); };
}

TEST(NamedFile, WhatIsNotARegularFileOfItsOwnIsRefusedAtOnce) {
    CreateHost();
    const std::string adapter = FirstAdapter();
    const NamedPath paths[] = {
        {"save", [](const std::string& path) { return Words{"-t", "port", "-s", "hbaparams", "save", kPort, path}; },
         Message, Always("Failed, NVRAM read failed"), kForWriting},
        {"fwdump", [](const std::string& path) { return Words{"-t", "port", "-s", "fwdump", "get", kPort, path}; },
         Message, Always("Failed, File not found"), kForWriting},
        {"log",
         [](const std::string& path) {
             return Words{"log", path};
         },
         Verbatim, [](const std::string& path) { return "Failed to create file " + path + "\n"; }, kForWriting},
        {"updatenvram",
         [](const std::string& path) {
             return Words{"-t", "port", "updatenvram", kPort, path};
         },
         Message, Always("Failed, NVRAM update failed"), kForReading},
        {"update", [&](const std::string& path) { return Words{"-t", "adapter", "update", adapter, path, "MBI"}; },
         Message, Always("Failed, Flash Update Error"), kForReading},
    };
    const bool lendsOtherUsersFile = PutOtherUsersFile("/tmp/probe");  // else those cases cannot be set up here
    for (const char* folder : {"/tmp", "/var/tmp"}) {
        const Scene scene(folder);
        for (const auto& [command, words, outcome, refusal, planted] : paths) {
            for (const Planted each : planted) {
                if (each == Planted::OtherUsers && !lendsOtherUsersFile) continue;
                SCOPED_TRACE(std::string(command) + " to a " + NameOf(each) + " in " + folder);
                scene.plant(each);
                Words bounded = {"timeout", kLongestRunSeconds, BuiltPath("bin/fcplugin")};
                const std::string path = scene.given(each);
                const Words given = words(path);
                bounded.insert(bounded.end(), given.begin(), given.end());
                const Outcome run = harness::Run(bounded);
                ASSERT_NE(run.status, kTimedOut) << "the command waited on what it was given";
                ASSERT_EQ(run.status, 0) << run.errors;
                EXPECT_EQ(outcome(run.output), refusal(path));
                EXPECT_TRUE(scene.nothingElseChanged(each));
            }
        }
    }
}

}  // namespace
