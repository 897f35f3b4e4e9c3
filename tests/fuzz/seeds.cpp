// Writes the seeds of the binary formats into corpus/, from the simulator's builders: seeds CORPUS_FOLDER.
// The seeds of the text formats are written by hand.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sim/components.hpp"
#include "platform/sim/driver/transceiver.hpp"
#include "platform/sim/image/flash_image.hpp"

namespace {

std::filesystem::path gCorpus;

void Write(const std::string& target, const std::string& name, support::ByteView bytes, uint8_t choice = 0xFF) {
    const std::filesystem::path folder = gCorpus / target;
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary);
    if (choice != 0xFF) file.put(static_cast<char>(choice));  // the target's first byte picks the adapter
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

cvsim::Adapter AdapterOf(uint16_t deviceId) {
    return {.deviceId = deviceId, .subsystemId = 0x0123, .chipRevision = 0x58, .model = "CV0000"};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    gCorpus = argv[1];
    const cvsim::Adapter older = AdapterOf(0x2532);
    const cvsim::Adapter layered = AdapterOf(0x2261);
    Write("rom_chain", "boot_code", cvsim::BuildBootCode(older, older.deviceId));
    Write("vpd", "keywords", cvsim::BuildVpd(older), 0);
    Write("vpd", "padding", cvsim::BuildVpd(layered), 1);
    Write("flash_layout", "table", cvsim::BuildLayoutTable(cvsim::LayoutOf(layered)));
    const cvsim::TransceiverPages pages = cvsim::PagesOf(older, {.partNumber = "SFP-16G", .serial = "LM0001"});
    Write("transceiver", "sfp", pages);

    // Only the table and the first components of an update image, which keeps the seeds small.
    constexpr size_t kImageSeed = 16 * 1024;
    const support::Bytes image = cvsim::BuildUpdateImage(layered);
    const support::ByteView head = support::ByteView(image).clamp(0, kImageSeed);
    Write("image_layout", "update", head);
    Write("cvfu_image", "update", head, 7);
    Write("flash_image", "update", head, 3);
    return 0;
}
