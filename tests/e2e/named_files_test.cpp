// Files that a command is given by name. Whatever else lies at that name (a link, a second name of somebody's file, a
// FIFO, a folder, a device) is refused at once with the command's file-error text, and nothing is written through it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/harness/host.hpp"
#include "tests/harness/paths.hpp"
#include "tests/harness/plugin.hpp"
#include "tests/harness/system.hpp"

namespace {

using namespace harness;

constexpr const char* kPort = "FC_21-00-02-C0-4A-11-22-30";
constexpr const char* kNamed = "/tmp/named";
constexpr const char* kVictim = "/tmp/keep/victim";  // beside the name, so that a hard link can be made to it
constexpr const char* kFarVictim = "/etc/victim";
constexpr const char* kPrecious = "precious\n";
// Generous for a build with a sanitizer; a command that waits on a FIFO never ends at all.
constexpr const char* kLongestRunSeconds = "30";
constexpr int kTimedOut = 124;

enum class Planted { SymbolicLink, DanglingLink, HardLink, Fifo, Folder, LinkToFifo, Device };

const char* NameOf(Planted planted) {
    constexpr const char* kNames[] = {"symbolic link", "dangling link",  "hard link", "FIFO",
                                      "folder",        "link to a FIFO", "device"};
    return kNames[static_cast<int>(planted)];
}

void Plant(Planted planted) {
    std::filesystem::remove_all(kNamed);
    std::filesystem::remove_all(kFarVictim);
    std::filesystem::remove_all("/tmp/keep");
    PutFile(kVictim, kPrecious);
    PutFile(kFarVictim, kPrecious);
    switch (planted) {
        case Planted::SymbolicLink: std::filesystem::create_symlink(kFarVictim, kNamed); break;
        case Planted::DanglingLink:
            std::filesystem::remove(kFarVictim);
            std::filesystem::create_symlink(kFarVictim, kNamed);
            break;
        case Planted::HardLink: std::filesystem::create_hard_link(kVictim, kNamed); break;
        case Planted::Fifo: ASSERT_EQ(mkfifo(kNamed, 0666), 0); break;
        case Planted::Folder: std::filesystem::create_directory(kNamed); break;
        case Planted::LinkToFifo:
            ASSERT_EQ(mkfifo("/tmp/keep/fifo", 0666), 0);
            std::filesystem::create_symlink("/tmp/keep/fifo", kNamed);
            break;
        case Planted::Device: std::filesystem::create_symlink("/dev/zero", kNamed); break;
    }
}

/// Whether the run left everything outside the name as it was.
bool NothingElseChanged(Planted planted) {
    if (planted == Planted::DanglingLink) return !Exists(kFarVictim);
    if (planted == Planted::Folder && !std::filesystem::is_empty(kNamed)) return false;
    return FileContent(kVictim) == kPrecious && FileContent(kFarVictim) == kPrecious;
}

std::string Message(const std::string& output) { return ParseDocument(output).items.at(0).message(); }
std::string Verbatim(const std::string& output) { return output; }

struct NamedPath {
    const char* command;
    Words words;
    std::string (*outcome)(const std::string& output);
    std::string refusal;
    std::vector<Planted> planted;
};

const std::vector<Planted> kForWriting = {Planted::SymbolicLink, Planted::DanglingLink, Planted::HardLink,
                                          Planted::Fifo, Planted::Folder};
const std::vector<Planted> kForReading = {Planted::Fifo, Planted::Folder, Planted::LinkToFifo, Planted::Device};

TEST(NamedFile, WhatIsNotARegularFileOfItsOwnIsRefusedAtOnce) {
    CreateHost();
    const NamedPath paths[] = {
        {"save",
         {"-t", "port", "-s", "hbaparams", "save", kPort, kNamed},
         Message,
         "Failed, NVRAM read failed",
         kForWriting},
        {"fwdump",
         {"-t", "port", "-s", "fwdump", "get", kPort, kNamed},
         Message,
         "Failed, File not found",
         kForWriting},
        {"log", {"log", kNamed}, Verbatim, std::string("Failed to create file ") + kNamed + "\n", kForWriting},
        {"updatenvram",
         {"-t", "port", "updatenvram", kPort, kNamed},
         Message,
         "Failed, NVRAM update failed",
         kForReading},
        {"update",
         {"-t", "adapter", "update", FirstAdapter(), kNamed, "MBI"},
         Message,
         "Failed, Flash Update Error",
         kForReading},
    };
    for (const auto& [command, words, outcome, refusal, planted] : paths) {
        for (const Planted each : planted) {
            SCOPED_TRACE(std::string(command) + " to a " + NameOf(each));
            Plant(each);
            Words bounded = {"timeout", kLongestRunSeconds, BuiltPath("bin/fcplugin")};
            bounded.insert(bounded.end(), words.begin(), words.end());
            const Outcome run = harness::Run(bounded);
            ASSERT_NE(run.status, kTimedOut) << "the command waited on what it was given";
            ASSERT_EQ(run.status, 0) << run.errors;
            EXPECT_EQ(outcome(run.output), refusal);
            EXPECT_TRUE(NothingElseChanged(each));
        }
    }
}

}  // namespace
