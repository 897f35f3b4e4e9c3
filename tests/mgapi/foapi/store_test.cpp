#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "mgapi/foapi/features.hpp"
#include "mgapi/foapi/module_options.hpp"
#include "mgapi/foapi/option_string.hpp"
#include "mgapi/foapi/option_table.hpp"
#include "mgapi/foapi/persistent_entries.hpp"
#include "mgapi/foapi/persistent_store.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/foapi/failover_driver.hpp"

namespace mgapi {
namespace {

using harness::FileContent;
using harness::PutFile;
using testing::HasSubstr;

constexpr uint32_t kNoData = 0x20000078;
constexpr const char* kModules = "/etc/modules.conf";
constexpr const char* kMirror = "/etc/cva2300.conf";
const std::string kOtherLines = "# options cva2300 x=1\noptions cva2300x  y=2\nalias\teth0 e1000\n";
const std::string kAdapterItem = "scsi-cva0-adapter-port=00000000000000a0\\;";
const std::string kPolicyItem = "scsi-lbtype-2-key0-tgtname=0000000000000011\\;";

/// The items of target `id`, whose names are 0x1<id> and 0x2<id>.
std::string Items(int id, const std::string& masks = "", const std::string& control = "00") {
    const std::string n = std::to_string(id);
    const std::string key = "scsi-cva0-tgt-" + n + "-di-0-";
    return key + "node=000000000000001" + n + "\\;" + key + "port=000000000000002" + n + "\\;" +
           (masks.empty() ? "" : key + masks + "\\;") + key + "control=" + control + "\\;";
}

const std::string kLun257Disabled = "lun_disabled-256=" + std::string(63, '0') + "2";

class Store : public testing::Test {
protected:
    Store() {
        AddPort(0, "cva2300", Name(0xA0));
        Name(0xA0).copyTo(adapter.PortName);
        PutFile(kModules, kOtherLines);
    }

    static void useNewerStore(const std::string& line, size_t room = 4000) {
        driver.version = {7, 0, 0, 0};
        InstallOptionTable("cva2300", room);
        PutFile(kMirror, line);
        ASSERT_TRUE(cvapi_set_opt_vals("cva2300"));
    }

    uint32_t storeTargets(std::initializer_list<uint8_t> ids) {
        FOPORTSUMMARYLISTBUFFER list{};
        for (const uint8_t id : ids) {
            FOPORTSUMMARYENTRY& entry = list.Entry[list.EntryCount++];
            entry.TargetId = id;
            Name(0x10 + id).copyTo(entry.NodeName);
            Name(0x20 + id).copyTo(entry.PortName);
        }
        return ISDFoSetTargetData(1, 0, &adapter, &list, 1);
    }

    FOHBADATA adapter{};
    std::unique_ptr<FOLUNDATALIST> luns = std::make_unique<FOLUNDATALIST>();
};

TEST_F(Store, TheDriversVersionChoosesTheStore) {
    const std::pair<std::array<uint8_t, 4>, bool> cases[] = {
        {{6, 5, 9, 0}, false}, {{6, 6, 0, 8}, false}, {{6, 6, 0, 9}, true},
        {{6, 6, 0, 0}, true},  {{6, 6, 1, 3}, true},  {{7, 0, 0, 0}, true},
    };
    for (const auto& [version, newer] : cases) {
        api_priv_data[0].features = 0;
        driver.version = version;
        EXPECT_EQ(cvapi_hba_support_new_cfg_store(1), newer) << testing::PrintToString(version);
    }
}

TEST_F(Store, TheOlderStoreKeepsEachTargetsMasksAndOtherModulesLines) {
    const std::string start = kOtherLines + "\noptions cva2300 ConfigRequired=1 cv2xopts=" + kAdapterItem;
    std::filesystem::rename(kModules, "/etc/real");
    std::filesystem::create_symlink("real", kModules);
    ASSERT_EQ(storeTargets({1, 2}), 0U);
    EXPECT_EQ(FileContent("/etc/real"), start + Items(1) + Items(2) + "\n");
    EXPECT_EQ(FileContent("/tmp/depmod"), "-a\n");

    ASSERT_EQ(ISDFoGetLunData(1, 0, &adapter, luns.get(), 1), 0U);
    luns->DataEntry[1].Data[257] = 0;
    ASSERT_EQ(ISDFoSetLunData(1, 0, &adapter, luns.get(), 1), 0U);
    ASSERT_EQ(storeTargets({2, 3}), 0U);
    EXPECT_EQ(FileContent(kModules), start + Items(2, kLun257Disabled) + Items(3) + "\n");

    PutFile("/etc/real", start + Items(1, "lun_disabled=3,4095,9999") + "\n");
    ASSERT_EQ(ISDFoGetLunData(1, 0, &adapter, luns.get(), 1), 0U);
    EXPECT_THAT(std::make_tuple(luns->DataEntry[0].Data + 2, 2), testing::ElementsAreArray({0xC0, 0x40}));
    EXPECT_EQ(luns->DataEntry[0].Data[4095], 0x40);
}

// A line without items is no data. A write keeps the words of the line that the module has, the driver's options and
// the feature words, and adds only what the bindings need; only a missing line is made anew.
TEST_F(Store, AnOlderWriteKeepsTheWordsOfTheModulesLine) {
    const std::string items = kAdapterItem + Items(1);
    const std::pair<std::string, std::string> cases[] = {
        {"", kOtherLines + "\noptions cva2300 ConfigRequired=1 cv2xopts=" + items + "\n"},
        {"options cva2300\n", "options cva2300 ConfigRequired=1 cv2xopts=" + items + "\n"},
        {"options cva2300 ConfigRequired=2 Bind=1\n",
         "options cva2300 ConfigRequired=2 Bind=1 cv2xopts=" + items + "\n"},
        {"options cva2300\ttrace=3\n", "options cva2300 ConfigRequired=1\ttrace=3 cv2xopts=" + items + "\n"},
        {"options cva2300 ConfigRequired=1 cv2xuseextopts=1\n",
         "options cva2300 ConfigRequired=1 cv2xopts=" + items + "\n"},
        {"options cva2300 cv2xopts= Bind=1\n", "options cva2300 ConfigRequired=1 cv2xopts=" + items + " Bind=1\n"},
        {"options cva2300 Bind=0 cv2xopts=" + kAdapterItem + Items(2) + "\tConfigRequired=0\n",
         "options cva2300 Bind=0 cv2xopts=" + items + "\tConfigRequired=0\n"},
    };
    for (const auto& [line, after] : cases) {
        SCOPED_TRACE(line);
        const bool itemless = line.find("scsi-cva") == std::string::npos;
        PutFile(kModules, line + kOtherLines);
        FOPORTSUMMARYLISTBUFFER read{};
        if (itemless) {
            EXPECT_EQ(ISDFoGetTargetData(1, 0, &adapter, &read, 1), kNoData);
        }

        ASSERT_EQ(storeTargets({1}), 0U);
        EXPECT_EQ(FileContent(kModules), line.empty() ? after : after + kOtherLines);
        ASSERT_EQ(ISDFoGetTargetData(1, 0, &adapter, &read, 1), 0U);
        ASSERT_EQ(read.EntryCount, 1U);
        EXPECT_EQ(std::tuple(int{read.Entry[0].TargetId}, support::Wwn(read.Entry[0].PortName)),
                  std::tuple(1, Name(0x21)));
    }
}

// The store is one value on one line: the module's line with the key, else its first. A write replaces the items and
// nothing else: the module's other lines, quotes around the value and the words among the items stay as they were.
TEST_F(Store, AnOlderWriteReplacesOnlyTheItemsOfTheStoresLine) {
    const std::string items = kAdapterItem + Items(1);
    const std::string other = "scsi-cva1-adapter-port=00000000000000b0\\;";
    const std::string plain = "options cva2300 ConfigRequired=1 ";
    const std::pair<std::string, std::string> cases[] = {
        {"options cva2300 a=1\noptions cva2300 b=2 cv2xopts=\n",
         "options cva2300 a=1\noptions cva2300 ConfigRequired=1 b=2 cv2xopts=" + items + "\n"},
        {"options cva2300 a=1\noptions cva2300 b=2 cv2xopts=" + other + "\n",
         "options cva2300 a=1\noptions cva2300 b=2 cv2xopts=" + items + other + "\n"},
        {plain + "cv2xopts=" + kAdapterItem + Items(2) + "\noptions cva2300 b=2\n",
         plain + "cv2xopts=" + items + "\noptions cva2300 b=2\n"},
        {"options cva2300 a=1\noptions cva2300 b=2\n", plain + "a=1 cv2xopts=" + items + "\noptions cva2300 b=2\n"},
        {plain + "cv2xopts=\"" + kAdapterItem + "\" b=4\n", plain + "cv2xopts=\"" + items + "\" b=4\n"},
        {plain + "cv2xopts=\"\" b=3\n", plain + "cv2xopts=\"" + items + "\" b=3\n"},
        {plain + "cv2xopts=\"x=1 " + kAdapterItem + " mid=1 " + Items(2) + "\"\tb=4\n",
         plain + "cv2xopts=\"x=1 " + items + " mid=1\"\tb=4\n"},
        {plain + "cv2xopts=" + kAdapterItem + " mid=1 " + Items(2) + " b=5\n",
         plain + "cv2xopts=" + items + " mid=1 b=5\n"},
        {plain + "cv2xopts=" + kAdapterItem + " mid=1 " + Items(2), plain + "cv2xopts=" + items + " mid=1\n"},
        // Words that no reader takes as an item, though they hold the items' prefix, are not items.
        {plain + "note=scsi-cva-docs scsi-cva0-opt=1 cv2xopts=" + kAdapterItem + "\n",
         plain + "note=scsi-cva-docs scsi-cva0-opt=1 cv2xopts=" + items + "\n"},
        {plain + "alias=scsi-cva40-adapter-port=00000000000000c0 cv2xopts=\n",
         plain + "alias=scsi-cva40-adapter-port=00000000000000c0 cv2xopts=" + items + "\n"},
        // An item that the readers take out of another word leaves the rest of that word.
        {plain + "x=foo," + kAdapterItem + " cv2xopts=\n", plain + "x=foo, cv2xopts=" + items + "\n"},
        {plain + "cv2xopts='" + kAdapterItem + "' b=1\n", plain + "cv2xopts='" + items + "' b=1\n"},
        // The key is a word of its own, outside the quotes of another option.
        {plain + "mycv2xopts=x cv2xopts=" + kAdapterItem + "\n", plain + "mycv2xopts=x cv2xopts=" + items + "\n"},
        {plain + "mycv2xopts=1 cv2xopts=" + kAdapterItem + "\n", plain + "mycv2xopts=1 cv2xopts=" + items + "\n"},
        {plain + "b=\"x cv2xopts=1\" cv2xopts=\n", plain + "b=\"x cv2xopts=1\" cv2xopts=" + items + "\n"},
        // Of several keys, the driver takes the last.
        {plain + "cv2xopts=" + kAdapterItem + " cv2xopts= b=1\n", plain + "cv2xopts= cv2xopts=" + items + " b=1\n"},
        // A line keeps its line end.
        {plain + "a=1\r\n", plain + "a=1 cv2xopts=" + items + "\r\n"},
        {plain + "cv2xopts=" + kAdapterItem + Items(2).substr(0, Items(2).size() - 2) + "\r\n",
         plain + "cv2xopts=" + items + "\r\n"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        PutFile(kModules, kOtherLines + before);
        ASSERT_EQ(storeTargets({1}), 0U);
        EXPECT_EQ(FileContent(kModules), kOtherLines + after);
        FOPORTSUMMARYLISTBUFFER read{};
        ASSERT_EQ(ISDFoGetTargetData(1, 0, &adapter, &read, 1), 0U);
        ASSERT_EQ(read.EntryCount, 1U);
        EXPECT_EQ(std::tuple(int{read.Entry[0].TargetId}, support::Wwn(read.Entry[0].PortName)),
                  std::tuple(1, Name(0x21)));
    }
}

// Options of all the module's lines reach the driver, the later after the earlier, so of two lines with the key the
// store is the later one, for the reads and the write alike; the other is left as it is.
TEST_F(Store, OfTwoLinesWithTheKeyTheStoreIsTheLater) {
    const std::string first = "options cva2300 cv2xopts=" + kAdapterItem + Items(2) + "\n";
    PutFile(kModules, first + "options cva2300 b=1 cv2xopts=" + kAdapterItem + Items(3) + "\n");
    FOPORTSUMMARYLISTBUFFER read{};
    ASSERT_EQ(ISDFoGetTargetData(1, 0, &adapter, &read, 1), 0U);
    ASSERT_EQ(read.EntryCount, 1U);
    EXPECT_EQ(int{read.Entry[0].TargetId}, 3);

    PutFile(kModules, "options cva2300 cv2xopts=\noptions cva2300 b=1 cv2xopts=\n");
    ASSERT_EQ(storeTargets({1}), 0U);
    EXPECT_EQ(FileContent(kModules), "options cva2300 cv2xopts=\noptions cva2300 ConfigRequired=1 b=1 cv2xopts=" +
                                         kAdapterItem + Items(1) + "\n");
}

// Taking an adapter or a target out of the older store leaves the same as a write does.
TEST_F(Store, AnOlderDeletionTakesOutOnlyItems) {
    FOPERSISTENTDEVICEENTRY adapterEntry{};
    Name(0xA0).copyTo(adapterEntry.PortName);
    FOPERSISTENTTARGETENTRY targetEntry{};
    Name(0x12).copyTo(targetEntry.NodeName);
    const std::string first = "options cva2300 a=1\n";
    const std::string key = "options cva2300 b=2 cv2xopts=";
    const std::tuple<std::string, const void*, std::string> cases[] = {
        {key + "\"" + kAdapterItem + Items(1) + "\" b=4\n", &adapterEntry, key + "\"\" b=4\n"},
        {key + kAdapterItem + Items(1) + " mid=1 " + Items(2) + " b=5\n", &targetEntry,
         key + kAdapterItem + Items(1) + " mid=1 b=5\n"},
        {key + "\"" + kAdapterItem + " mid=1 " + Items(2) + "\"\n", &targetEntry,
         key + "\"" + kAdapterItem + " mid=1\"\n"},
    };
    for (const auto& [before, entry, after] : cases) {
        SCOPED_TRACE(before);
        PutFile(kModules, first + before + kOtherLines);
        FOPERSISTENTDEVICEENTRYLIST adapters{};
        ASSERT_EQ(ISDFoGetPersistentDeviceEntryList(&adapters), 0U);
        EXPECT_EQ(support::Wwn(adapters.DeviceList[0].PortName), Name(0xA0));
        EXPECT_EQ(entry == &adapterEntry ? ISDFoDeletePersistentDeviceEntry(&adapterEntry)
                                         : ISDFoDeletePersistentTargetEntry(&targetEntry),
                  0U);
        EXPECT_EQ(FileContent(kModules), first + after + kOtherLines);
    }
}

// A deletion works on the line that the lists and the reads show, and on no other.
TEST_F(Store, AnOlderDeletionSeesOnlyTheStoresLine) {
    const std::string before = "options cva2300 " + kAdapterItem + Items(1) + "\noptions cva2300 cv2xopts=\n";
    PutFile(kModules, before);
    FOPERSISTENTDEVICEENTRYLIST adapters{};
    ASSERT_EQ(ISDFoGetPersistentDeviceEntryList(&adapters), 0U);
    EXPECT_TRUE(support::Wwn(adapters.DeviceList[0].PortName).isZero());
    FOPERSISTENTDEVICEENTRY adapterEntry{};
    Name(0xA0).copyTo(adapterEntry.PortName);
    FOPERSISTENTTARGETENTRY targetEntry{};
    Name(0x11).copyTo(targetEntry.NodeName);
    EXPECT_EQ(ISDFoDeletePersistentDeviceEntry(&adapterEntry), 0x20000064U);
    EXPECT_EQ(ISDFoDeletePersistentTargetEntry(&targetEntry), 0x20000064U);
    EXPECT_EQ(FileContent(kModules), before);

    // A record without its node item has an all-zero node name, which is the end of a list and names no target.
    const std::string nameless = "options cva2300 cv2xopts=" + kAdapterItem + Items(1).substr(Items(1).find("scsi", 1));
    PutFile(kModules, nameless);
    const FOPERSISTENTTARGETENTRY none{};
    EXPECT_EQ(ISDFoDeletePersistentTargetEntry(&none), 0x20000064U);
    EXPECT_EQ(FileContent(kModules), nameless);
}

TEST_F(Store, TheNewerStoreKeepsMasksAndPoliciesAndMovesAnOlderValueAside) {
    const std::string olderLine = "options cva2300 a=1 cv2xopts=scsi-cva0\n";
    const std::string before = kAdapterItem + Items(1) + Items(2, kLun257Disabled) + kPolicyItem;
    PutFile(kModules, olderLine + kOtherLines);
    useNewerStore(before);
    ASSERT_EQ(storeTargets({2, 3}), 0U);

    const std::string after = kAdapterItem + Items(3) + Items(2, kLun257Disabled) + kPolicyItem;
    EXPECT_EQ(FileContent(kMirror), after);
    EXPECT_EQ(cvapi_get_opt_vals("cva2300"), after);
    EXPECT_EQ(FileContent("/etc/cva2300.conf.bak"), before);
    EXPECT_EQ(FileContent(kModules), "options cva2300 ConfigRequired=1 a=1 cv2xuseextopts=1\n" + kOtherLines);
    EXPECT_EQ(FileContent("/etc/modules.conf.vbak"), olderLine + kOtherLines);
}

// Pointing the driver at the newer store moves the older value aside, and only that: the words around it stay.
TEST_F(Store, PointingAtTheNewerStoreDropsOnlyTheOlderValue) {
    const std::string pointed = "options cva2300 ConfigRequired=1 ";
    const std::pair<std::string, std::string> cases[] = {
        {"options cva2300 a=1 cv2xopts=\"" + kAdapterItem + "\" b=4\n", pointed + "a=1 b=4 cv2xuseextopts=1\n"},
        {"options cva2300 cv2xopts=" + kAdapterItem + " mid=1 " + Items(2) + "\tb=5\n",
         pointed + "mid=1\tb=5 cv2xuseextopts=1\n"},
        {"options cva2300 a=1\noptions cva2300 b=2 cv2xopts=" + kAdapterItem + "\n",
         pointed + "a=1 cv2xuseextopts=1\n" + pointed + "b=2 cv2xuseextopts=1\n"},
        {"options cva2300 cv2xopts=\"" + kAdapterItem + "\"b=1\n", pointed + "b=1 cv2xuseextopts=1\n"},
        {"options cva2300 " + kAdapterItem + Items(1) + " b=1\n", pointed + "b=1 cv2xuseextopts=1\n"},
        {"options cva2300 b=\"cv2xopts=\" mycv2xopts=x cv2xopts=" + kAdapterItem + "\n",
         pointed + "b=\"cv2xopts=\" mycv2xopts=x cv2xuseextopts=1\n"},
        {"options cva2300 cv2xopts=" + kAdapterItem + " cv2xopts= b=1\n", pointed + "b=1 cv2xuseextopts=1\n"},
        {"options cva2300 a=1 cv2xopts=" + kAdapterItem + "\r\n", pointed + "a=1 cv2xuseextopts=1\r\n"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        PutFile(kModules, before + kOtherLines);
        ASSERT_EQ(cvapi_update_old_conf_file("cva2300"), 0U);
        EXPECT_EQ(FileContent(kModules), after + kOtherLines);
        EXPECT_EQ(FileContent("/etc/modules.conf.vbak"), before + kOtherLines);
        bool found = true;
        EXPECT_EQ(cvapi_read_old_conf_file("cva2300", found), 0U);
        EXPECT_FALSE(found);
    }
}

TEST_F(Store, PreferredMasksAreWrittenForAFailoverDriver) {
    const std::string line = kAdapterItem + Items(1, "preferred=8" + std::string(63, '0')) + "\n";
    useNewerStore(line);
    api_priv_data[0].drvr_attr = 1;
    api_priv_data[0].features = 0x100;
    ASSERT_EQ(ISDFoGetLunData(1, 0, &adapter, luns.get(), 1), 0U);
    EXPECT_THAT(std::make_tuple(luns->DataEntry[0].Data + 254, 3), testing::ElementsAreArray({0x80, 0xC0, 0x80}));
    ASSERT_EQ(storeTargets({1}), 0U);
    EXPECT_EQ(FileContent(kMirror), line);

    api_priv_data[0].features = 0;
    ASSERT_EQ(storeTargets({1}), 0U);
    EXPECT_THAT(FileContent(kMirror), HasSubstr("lun_preferred-3840=" + std::string(64, 'f')));
}

TEST_F(Store, AMalformedStoreIsNeitherShownNorRewritten) {
    for (const char* item : {"pid", "pid=01", "lun_disabled-0=0", "lun_preferred-4096=0", "lun-disabled=12"}) {
        const std::string items = kAdapterItem + Items(1, item);
        for (const bool newer : {false, true}) {
            const std::string line = newer ? items : "options cva2300 cv2xopts=" + items;
            api_priv_data[0].features = 0;
            driver = {};
            newer ? useNewerStore(line) : void(PutFile(kModules, line));
            luns->EntryCount = 77;
            EXPECT_EQ(ISDFoGetLunData(1, 0, &adapter, luns.get(), 1), kNoData) << line;
            EXPECT_EQ(luns->EntryCount, newer ? 77 : 0);
            EXPECT_EQ(storeTargets({2}), kNoData) << line;
            EXPECT_EQ(FileContent(newer ? kMirror : kModules), line);
        }
    }
}

// A value in the numeric form is the driver's own, in quotes or not, and on whichever line of the module holds it.
TEST_F(Store, ANumericOlderValueIsNeitherReadNorRewritten) {
    for (const std::string& line : {"options cva2300 cv2xopts=12 " + kAdapterItem + "\n",
                                    "options cva2300 cv2xopts=\"12 " + kAdapterItem + "\"\n",
                                    std::string("options cva2300 a=1\noptions cva2300 cv2xopts=12\n"),
                                    "options cva2300 cv2xopts=" + kAdapterItem + " cv2xopts=12\n",
                                    // A quote may open the whole word, key and all: the driver still gets the key.
                                    std::string("options cva2300 ConfigRequired=1 \"cv2xopts=12\"\n"),
                                    std::string("options cva2300 \"cv2xopts=12 b=1\"\n")}) {
        SCOPED_TRACE(line);
        PutFile(kModules, line);
        FOPORTSUMMARYLISTBUFFER read{};
        EXPECT_EQ(ISDFoGetTargetData(1, 0, &adapter, &read, 1), kNoData);
        EXPECT_EQ(storeTargets({1}), kNoData);
        FOPERSISTENTDEVICEENTRY entry{};
        Name(0xA0).copyTo(entry.PortName);
        EXPECT_EQ(ISDFoDeletePersistentDeviceEntry(&entry), kNoData);
        EXPECT_EQ(FileContent(kModules), line);
        EXPECT_TRUE(HasOlderKey(line));
    }

    // A key word in quotes is the store's key in any form; a key inside another option's quotes is not.
    const std::string quoted = "options cva2300 ConfigRequired=1 \"cv2xopts=" + kAdapterItem + "\" b=1\n";
    PutFile(kModules, quoted);
    ASSERT_EQ(storeTargets({1}), 0U);
    EXPECT_EQ(FileContent(kModules),
              "options cva2300 ConfigRequired=1 \"cv2xopts=" + kAdapterItem + Items(1) + "\" b=1\n");
    bool found = false;
    PutFile(kModules, "options cva2300 \"cv2xopts=\"\n");
    EXPECT_EQ(cvapi_read_old_conf_file("cva2300", found), 0U);
    EXPECT_TRUE(found);
    PutFile(kModules, "options cva2300 b=\"x cv2xopts=12\"\n");
    EXPECT_EQ(cvapi_read_old_conf_file("cva2300", found), 0U);
    EXPECT_FALSE(found);
    EXPECT_EQ(storeTargets({1}), 0U);
}

// The driver reads a value in the numeric form in a way of its own, so the bindings of the module are not ours while
// any of its lines holds one, even before the store's line: a read, a list, a deletion and a write all refuse, and
// none of them writes. A value that only holds a digit later, an empty one, and a numeric one that is not the module's
// key (commented out, another module's, inside another option's quotes) leave the store to the bindings.
TEST_F(Store, ANumericValueOnAnyOfTheModulesLinesRefusesTheStore) {
    constexpr const char* kConfModules = "/etc/conf.modules";
    const std::string store = "options cva2300 cv2xopts=" + kAdapterItem + Items(1) + "\n";
    const std::pair<std::string, bool> cases[] = {
        {"options cva2300 cv2xopts=12\n" + store, true},
        {"options cva2300 cv2xopts=\"12\"\n" + store, true},
        {"options cva2300 a=1 \"cv2xopts=12\"\n" + store, true},
        {"options cva2300 cv2xopts=1x\n" + store, true},
        {"options cva2300 cv2xopts=12 cv2xopts=\n" + store, true},
        {store + "options cva2300 cv2xopts=7\n", true},
        {"options cva2300 cv2xopts=x1\n" + store, false},
        {"options cva2300 cv2xopts=\n" + store, false},
        {"options cva2300 cv2xopts= 12\n" + store, false},
        {"# options cva2300 cv2xopts=12\n" + store, false},
        {"options cva2200 cv2xopts=12\n" + store, false},
        {"options cva2300 b=\"x cv2xopts=12\"\n" + store, false},
        {store, false},
    };
    FOPERSISTENTDEVICEENTRY adapterEntry{};
    Name(0xA0).copyTo(adapterEntry.PortName);
    FOPERSISTENTTARGETENTRY targetEntry{};
    Name(0x11).copyTo(targetEntry.NodeName);
    for (const auto& [before, refused] : cases) {
        SCOPED_TRACE(before);
        PutFile(kConfModules, before);
        FOPORTSUMMARYLISTBUFFER read{};
        read.EntryCount = 77;
        FOPERSISTENTDEVICEENTRYLIST adapters{};
        FOPERSISTENTTARGETENTRYLIST targets{};
        const uint32_t expected = refused ? kNoData : 0U;
        EXPECT_EQ(ISDFoGetTargetData(1, 0, &adapter, &read, 1), expected);
        EXPECT_EQ(read.EntryCount, refused ? 0U : 1U);
        EXPECT_EQ(ISDFoGetPersistentDeviceEntryList(&adapters), expected);
        EXPECT_EQ(ISDFoGetPersistentTargetEntryList(&targets), expected);
        if (refused) {
            EXPECT_EQ(ISDFoDeletePersistentTargetEntry(&targetEntry), kNoData);
            EXPECT_EQ(ISDFoDeletePersistentDeviceEntry(&adapterEntry), kNoData);
            EXPECT_EQ(storeTargets({2}), kNoData);
            EXPECT_EQ(FileContent(kConfModules), before);
            continue;
        }
        EXPECT_EQ(support::Wwn(adapters.DeviceList[0].PortName), Name(0xA0));
        EXPECT_EQ(support::Wwn(targets.TargetList[0].NodeName), Name(0x11));
        const std::string others = before.substr(0, before.size() - store.size());
        ASSERT_EQ(ISDFoDeletePersistentTargetEntry(&targetEntry), 0U);
        EXPECT_EQ(FileContent(kConfModules), others + "options cva2300 cv2xopts=" + kAdapterItem + "\n");
        ASSERT_EQ(ISDFoDeletePersistentDeviceEntry(&adapterEntry), 0U);
        EXPECT_EQ(FileContent(kConfModules), others + "options cva2300 cv2xopts=\n");
    }
    // The other module file is not the store while this one is there.
    EXPECT_EQ(FileContent(kModules), kOtherLines);
}

// A line read and written back with the bindings it holds stays as it was: a record that no reader takes (one before
// its adapter's item, one of an adapter without that item, a second item of one adapter) stays where it stands, and
// an item ends where any white space does, as the words of the line do.
TEST(OlderLine, AWriteOfWhatWasReadKeepsTheLine) {
    const std::string a = "scsi-cva0-adapter-port=00000000000000a0";
    const std::string t1 =
        "scsi-cva0-tgt-1-di-0-node=0000000000000011\\;scsi-cva0-tgt-1-di-0-port=0000000000000021\\;"
        "scsi-cva0-tgt-1-di-0-control=00\\;";
    const std::string orphan =
        "scsi-cva1-tgt-2-di-0-node=0000000000000012\\;scsi-cva1-tgt-2-di-0-port=0000000000000022\\;"
        "scsi-cva1-tgt-2-di-0-control=00\\;";
    const std::string key = "options cva2300 cv2xopts=";
    const std::pair<std::string, std::string> cases[] = {
        {key + t1 + kAdapterItem + "\n", key + t1 + kAdapterItem + "\n"},
        {key + kAdapterItem + orphan + "\n", key + kAdapterItem + orphan + "\n"},
        {key + kAdapterItem + "scsi-cva0-adapter-port=00000000000000c0\\;\n",
         key + kAdapterItem + "scsi-cva0-adapter-port=00000000000000c0\\;\n"},
        {key + t1 + kAdapterItem + Items(2) + "\n", key + t1 + kAdapterItem + Items(2) + "\n"},
        {key + a + "\vb=1\n", key + kAdapterItem + "\vb=1\n"},
        {key + a + "\fb=1\n", key + kAdapterItem + "\fb=1\n"},
        {key + a + "\rb=1\n", key + kAdapterItem + "\rb=1\n"},
        {key + kAdapterItem + Items(1).substr(0, Items(1).size() - 2) + "\rb=1\n",
         key + kAdapterItem + Items(1) + "\rb=1\n"},
        // An item still runs to the readers' separators and to a quote, and takes what is glued to it otherwise.
        {key + a + "0b=1 c=1\n", key + kAdapterItem + " c=1\n"},
        {key + "\"" + a + "\"\vb=1\n", key + "\"" + kAdapterItem + "\"\vb=1\n"},
    };
    for (const auto& [line, written] : cases) {
        SCOPED_TRACE(line);
        auto read = std::make_unique<FOHBADATALIST>();
        ASSERT_EQ(cvapi_get_data_from_old_line(line, *read), 0U);
        EXPECT_EQ(cvapi_set_data_to_old_line(line, *read), written);
    }

    // Where the items move or go, a record or item that no reader took and that they would take then goes too.
    const auto none = std::make_unique<FOHBADATALIST>();
    const std::tuple<std::string, bool, std::string> moved[] = {
        {key + " " + t1 + " " + kAdapterItem + "\n", true, key + kAdapterItem + "\n"},
        {key + " " + kAdapterItem + " scsi-cva0-adapter-port=00000000000000c0\\;\n", true,
         key + kAdapterItem + " scsi-cva0-adapter-port=00000000000000c0\\;\n"},
        {key + kAdapterItem + " scsi-cva0-adapter-port=00000000000000c0\\; b=1\n", false, key + " b=1\n"},
        {key + t1 + kAdapterItem + " b=1\n", false, key + t1 + " b=1\n"},
        // Text glued to an item that goes is no word of its own after it, and so no key.
        {"options cva2300 " + kAdapterItem + "cv2xopts=x b=1\n", false, "options cva2300 \\;cv2xopts=x b=1\n"},
        {"options cva2300 " + kAdapterItem + "b=1\n", false, "options cva2300 b=1\n"},
    };
    for (const auto& [line, keep, written] : moved) {
        SCOPED_TRACE(line);
        auto read = std::make_unique<FOHBADATALIST>();
        ASSERT_EQ(cvapi_get_data_from_old_line(line, *read), 0U);
        const std::string text = cvapi_set_data_to_old_line(line, keep ? *read : *none);
        EXPECT_EQ(text, written);
    }
}

TEST_F(Store, AFailedWriteLeavesTheOldFile) {
    AddPort(0, "", Name(0xA0));
    EXPECT_EQ(storeTargets({1}), kNoData);
    EXPECT_EQ(SDSetHbaFeature(1, 8, 1, 0), kNoData);
    EXPECT_FALSE(harness::Exists("/tmp/depmod"));

    AddPort(0, "cva2300", Name(0xA0));
    const std::array statuses = [&] {
        const harness::FileSizeLimit fullDisk(10);
        return std::array{storeTargets({1}), SDSetHbaFeature(1, 8, 1, 0)};
    }();
    EXPECT_THAT(statuses, testing::Each(kNoData));
    EXPECT_EQ(FileContent(kModules), kOtherLines);

    const std::string line = kAdapterItem + kPolicyItem;
    useNewerStore(line, line.size() + 1);
    EXPECT_EQ(storeTargets({1}), kNoData);
    EXPECT_EQ(FileContent(kMirror), line);
    EXPECT_EQ(cvapi_get_opt_vals("cva2300"), line);
}

TEST_F(Store, TheOptionTableIsFoundAcrossChunksAndNeverOverrun) {
    const std::string path = InstallOptionTable("cva2300", 40, 3'002'176 - 20);
    const std::string original = FileContent(path);
    PutFile(kMirror, std::string(40, 'x'));
    EXPECT_FALSE(cvapi_set_opt_vals("cva2300"));
    PutFile(kMirror, std::string(39, 'x'));
    EXPECT_TRUE(cvapi_set_opt_vals("cva2300"));
    EXPECT_TRUE(FileContent(path) == std::string(original).replace(3'002'156 + 128 + 24, 39, 39, 'x'));

    PutFile(path, original.substr(0, original.size() - 40));
    EXPECT_FALSE(cvapi_get_opt_vals("cva2300"));
}

// The module file is read in chunks of some megabytes: the scan's, the table's and the table's growth.
TEST_F(Store, AnOptionTableBufferWithoutRoomIsNamed) {
    constexpr size_t kChunk = 3'002'176;
    static int chunks;
    const std::tuple<size_t, bool (*)(size_t), const char*> cases[] = {
        {40, [](size_t size) { return size == kChunk; }, "Memory allocation failed"},
        {40, [](size_t size) { return size == kChunk && ++chunks > 1; }, "Cannot allocate table"},
        {kChunk, [](size_t size) { return size > kChunk; }, "Cannot reallocate table"},
    };
    for (const auto& [room, refuses, text] : cases) {
        const std::string path = InstallOptionTable("cva2300", room);
        chunks = 0;
        testing::internal::CaptureStderr();
        std::optional<std::string> value;
        {
            const harness::AllocationFailures refused(refuses);
            value = cvapi_get_opt_vals("cva2300");
        }
        EXPECT_EQ(value, std::nullopt) << text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), path + ": " + text + "\n");
        EXPECT_EQ(cvapi_get_opt_vals("cva2300"), "") << "with room";
    }
}

TEST_F(Store, ADeletionTouchesOnlyTheStoreThatHoldsTheEntry) {
    const std::string older = "options cva2200 cv2xopts=scsi-cva5-adapter-port=00000000000000b0\\;\n";
    PutFile(kModules, older);
    AddPort(1, "cva2200", Name(0xB0));
    useNewerStore(kAdapterItem + Items(1) + Items(2) + kPolicyItem);
    ASSERT_TRUE(cvapi_hba_support_new_cfg_store(1));
    driver = {};

    FOPERSISTENTDEVICEENTRYLIST adapters{};
    FOPERSISTENTTARGETENTRYLIST targets{};
    ASSERT_EQ(ISDFoGetPersistentDeviceEntryList(&adapters), 0U);
    ASSERT_EQ(ISDFoGetPersistentTargetEntryList(&targets), 0U);
    EXPECT_EQ(support::Wwn(adapters.DeviceList[1].PortName), Name(0xB0));
    EXPECT_EQ(support::Wwn(targets.TargetList[1].NodeName), Name(0x12));

    EXPECT_EQ(ISDFoDeletePersistentTargetEntry(&targets.TargetList[1]), 0U);
    EXPECT_EQ(ISDFoDeletePersistentTargetEntry(&targets.TargetList[1]), 0x20000064U);
    EXPECT_EQ(FileContent(kModules), older);
    EXPECT_EQ(ISDFoDeletePersistentDeviceEntry(&adapters.DeviceList[1]), 0U);
    EXPECT_EQ(FileContent(kModules), "options cva2200 cv2xopts=\n");
    EXPECT_EQ(FileContent(kMirror), kAdapterItem + Items(1) + kPolicyItem);
}

// A save rebuilds the string from the bindings and gives it back its policies; without room for those it would lose
// every target's policy, so nothing is written.
TEST_F(Store, ASaveWithoutRoomForThePoliciesWritesNothing) {
    const std::string line = kAdapterItem + Items(1) + kPolicyItem;
    FOPERSISTENTDEVICEENTRY adapterEntry{};
    Name(0xA0).copyTo(adapterEntry.PortName);
    FOPERSISTENTTARGETENTRY targetEntry{};
    Name(0x11).copyTo(targetEntry.NodeName);
    const std::pair<std::function<uint32_t()>, std::string> cases[] = {
        {[&] { return storeTargets({2}); }, "FoSetDataToPersistentStorage: Out of Memory: LBType will fail\n"},
        {[&] { return ISDFoDeletePersistentDeviceEntry(&adapterEntry); },
         " FoDeletePersistentDeviceEntry:Out of Memory: LBtype will fail\n"},
        {[&] { return ISDFoDeletePersistentTargetEntry(&targetEntry); },
         "FoSetDataToPersistentStorage: Out of Memory: LBType will fail\n"},
    };
    for (const auto& [save, text] : cases) {
        useNewerStore(line);
        testing::internal::CaptureStdout();
        uint32_t status = 0;
        {
            // The list of policies that a whole string may hold.
            const harness::AllocationFailures refused([](size_t size) { return size == 8192 * sizeof(FOTGTLBENTRY); });
            status = save();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
        EXPECT_EQ(status, 0x20000074U) << text;
        EXPECT_EQ(FileContent(kMirror), line);
        EXPECT_EQ(save(), 0U) << "with room";
        EXPECT_THAT(FileContent(kMirror), HasSubstr(kPolicyItem));
    }
}

// Every buffer of the stores, the entry lists, the policies and the features: the option strings, the work lists,
// the lines of the module option files.
TEST_F(Store, ABufferThatCannotBeHadGives0x20000074) {
    const std::string line = kAdapterItem + Items(1) + kPolicyItem;
    useNewerStore(line);
    FOPERSISTENTDEVICEENTRYLIST adapters{};
    FOPERSISTENTDEVICEENTRY adapterEntry{};
    Name(0xA0).copyTo(adapterEntry.PortName);
    FOTGTLBDATALIST policies{};
    FEATURE_GET_ENTRY feature{};
    std::vector<uint32_t> statuses;
    const auto all = [&] {
        statuses = {ISDFoGetLunData(1, 0, &adapter, luns.get(), 1),
                    storeTargets({2}),
                    ISDFoGetPersistentDeviceEntryList(&adapters),
                    ISDFoDeletePersistentDeviceEntry(&adapterEntry),
                    ISDFoGetLBPolicy(1, 0, &policies, 1),
                    ISDFoSetLBPolicy(1, 0, &policies, 1),
                    SDGetHbaFeature(1, 8, &feature),
                    SDSetHbaFeature(1, 8, 1, 0)};
    };
    statuses.reserve(8);
    luns->EntryCount = 77;
    {
        const harness::AllocationFailures refused([](size_t) { return true; });
        all();
    }
    EXPECT_THAT(statuses, testing::Each(0x20000074U));
    EXPECT_EQ(luns->EntryCount, 77);
    EXPECT_EQ(FileContent(kMirror), line);
    EXPECT_EQ(FileContent(kModules), kOtherLines);

    all();
    EXPECT_THAT(statuses, testing::ElementsAre(0, 0, 0, 0, 0x20000075, 0, 0, 0)) << "with room";
}

TEST_F(Store, APolicyKeepsItsKeyOrTakesTheLowestFreeOne) {
    const auto key = [](int policy, int number, int target) {
        return "scsi-lbtype-" + std::to_string(policy) + "-key" + std::to_string(number) + "-tgtname=000000000000001" +
               std::to_string(target) + "\\;";
    };
    const std::pair<uint32_t, std::string> cases[] = {{2, key(2, 5, 1)}, {3, key(3, 1, 1)}, {0, ""}};
    for (const auto& [policy, item] : cases) {
        useNewerStore(kAdapterItem + key(2, 5, 1) + key(3, 0, 2));
        FOTGTLBDATALIST list{};
        ASSERT_EQ(ISDFoGetLBPolicy(1, 0, &list, 1), 0x20000075U);
        ASSERT_EQ(list.EntryCount, 2);
        list.Entry[0].LBPolicy = policy;
        ASSERT_EQ(ISDFoSetLBPolicy(1, 0, &list, 1), 0U);
        EXPECT_EQ(FileContent(kMirror), kAdapterItem + item + key(3, 0, 2));
    }
}

TEST_F(Store, ThePathsOfADeviceAreNumberedFromZero) {
    using Pair = std::array<uint8_t, 2>;
    const std::tuple<uint8_t, Pair, Pair> cases[] = {
        {0x80, {1, 0}, {1, 0}}, {0x80, {0, 2}, {0, 1}}, {0x80, {0, 0}, {0, 1}}, {0, {0, 1}, {0, 0}}};
    for (const auto& [control, before, after] : cases) {
        FOHBADATALIST adapters;
        for (const int i : {0, 1}) {
            adapters[i].targets = {{Name(1), Name(2 + i), {}, 0, before[i], control}};
        }
        cvapi_validate_portsummary_data(adapters);
        EXPECT_EQ((Pair{adapters[0].targets[0].PathId, adapters[1].targets[0].PathId}), after);
    }
}

TEST_F(Store, FeaturesAreReadFromAndWrittenToTheModulesOwnLine) {
    const auto use = [](const std::string& words) {
        PutFile(kModules, kOtherLines + "options cva2300 " + words + "\n");
    };
    use("ConfigRequired=2 Bind=1");
    for (const auto& [feature, current] : {std::pair(1U, 2U), {2, 0}, {16, 1}, {4, 0}, {8, 1}}) {
        FEATURE_GET_ENTRY entry{};
        ASSERT_EQ(SDGetHbaFeature(1, feature, &entry), 0U);
        EXPECT_EQ(entry.Current, current) << feature;
        EXPECT_EQ(entry.Attribute, 0x72U);
    }

    const std::tuple<const char*, uint32_t, uint32_t, std::string> cases[] = {
        {"ConfigRequired=1", 8, 1, "ConfigRequired=1 Bind=1"},
        {"Bind=1 x", 4, 1, "x"},
        {"x", 4, 1, "x Bind=0"},
        {"ConfigRequired=2 \t x", 1, 2, "ConfigRequired=2 x"},
        {"x\r", 8, 1, "x\r Bind=1"},  // only blanks, tabs and newlines part words
        {"x\vy\fz", 8, 1, "x\vy\fz Bind=1"},
    };
    for (const auto& [before, feature, current, after] : cases) {
        use(before);
        EXPECT_EQ(SDSetHbaFeature(1, feature, current, 0), 0U);
        EXPECT_EQ(FileContent(kModules), kOtherLines + "options cva2300 " + after + "\n");
    }

    use("ConfigRequired=1 Bind=1");
    const FEATURE_SET_LIST list{1, {{16, 1, 0}}};
    EXPECT_EQ(SDSetHbaFeatureList(1, &list), 0U);
    EXPECT_EQ(FileContent(kModules), kOtherLines + "options cva2300 ConfigRequired=2 Bind=0\n");
    EXPECT_EQ(SDSetHbaFeature(1, 3, 1, 0), 0x20000073U);

    // The features are the first line's; another line of the module is left as it is.
    PutFile(kModules, "options cva2300 a=1\noptions cva2300 b=2 cv2xopts=\n" + kOtherLines);
    EXPECT_EQ(SDSetHbaFeature(1, 8, 1, 0), 0U);
    EXPECT_EQ(FileContent(kModules), "options cva2300 a=1 Bind=1\noptions cva2300 b=2 cv2xopts=\n" + kOtherLines);
}

// A read writes nothing, so it takes no lock: one that could not be had does not keep the table from being reported.
TEST_F(Store, AFeatureReadTakesNoLock) {
    const std::string lock = std::string(kMirror) + ".lock";
    FEATURE_GET_ENTRY entry{};
    ASSERT_EQ(SDGetHbaFeature(1, 2, &entry), 0U);
    EXPECT_FALSE(harness::Exists(lock));

    ASSERT_EQ(symlink("/tmp/elsewhere", lock.c_str()), 0);
    entry = {};
    EXPECT_EQ(SDGetHbaFeature(1, 2, &entry), 0U);
    EXPECT_EQ(std::pair(entry.Current, entry.Attribute), std::pair(1U, 0x62U));
    alignas(FEATURE_GET_LIST) uint8_t room[sizeof(FEATURE_GET_LIST) + 4 * sizeof(FEATURE_GET_ENTRY)] = {};
    auto* list = reinterpret_cast<FEATURE_GET_LIST*>(room);
    list->NoOfEntries = 5;
    EXPECT_EQ(SDGetHbaSupportedFeatureList(1, list), 0U);
    EXPECT_EQ(list->Entry[4].Feature, 8U);
    EXPECT_EQ(SDSetHbaFeature(1, 8, 1, 0), kNoData) << "a change still needs the lock";
    EXPECT_EQ(FileContent(kModules), kOtherLines);
}

TEST_F(Store, FeatureChangesAtOnceAreAllKept) {
    // Each process switches a feature of its own back and forth; run one after the other, they give the same line.
    constexpr uint32_t kFeatures[] = {4, 16};
    constexpr int kChanges = 200;
    const auto work = [&](int writer) {
        for (int change = kChanges; change > 0; --change) {
            if (SDSetHbaFeature(1, kFeatures[writer], change % 2, 0) != 0) return false;
        }
        return true;
    };
    const std::string start = kOtherLines + "options cva2300 ConfigRequired=1 Bind=1\n";
    PutFile(kModules, start);
    ASSERT_TRUE(work(0) && work(1));
    const std::string oneAfterTheOther = FileContent(kModules);
    ASSERT_NE(oneAfterTheOther, start);

    PutFile(kModules, start);
    EXPECT_TRUE(harness::InProcessesAtOnce(std::size(kFeatures), work));
    EXPECT_EQ(FileContent(kModules), oneAfterTheOther);
}

}  // namespace
}  // namespace mgapi
