#include <functional>
#include <stdexcept>

#include "support/text.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/system.hpp"
#include "tests/mgapi/facade/fakes.hpp"

namespace mgapi {
MGAPI_STATUS FC_IsConfigureToBootFromSAN(MGAPISDMDevice* device, MG_BOOLEAN* bootsFromSan);
}

namespace {

using support::MutableByteView;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgReferee;

constexpr MGAPI_STATUS kFailed = 0xFFFFFFFF;

// A buffer that a call hands to its caller.
struct Received {
    ~Received() { MGAPI_FreeMem(data); }
    std::string text() const { return support::FieldText(support::ByteView(data, size)); }

    MG_UINT8* data = nullptr;
    MG_UINT32 size = 0;
};

class Calls : public FacadeTest {
protected:
    mgapi::SDMDevice& port = addPort(0x2261);
    MGAPISDMDevice device = copyOf(port);
};

// Answers like the device library: the size when there is too little room, else the content.
auto Offers(std::string content, SD_UINT32 status = SD_OK) {
    return [=](MutableByteView buffer, SD_UINT32& size) {
        size = content.size();
        return buffer.writeBytes(0, support::TextBytes(content)) ? status : SD_ERR_BUFFER_TOO_SMALL;
    };
}

auto Reads(support::Bytes bytes) {
    return [=](int, int, int, MutableByteView data) {
        EXPECT_EQ(data.size(), bytes.size());
        support::CopyBytes(data, bytes);
        return SD_OK;
    };
}

TEST_F(Calls, RefuseAnUnknownOrMissingPortEachWithItsOwnNumber) {
    device.DeviceNodeProperty.WWN[0] ^= 1;  // the port name alone is not enough
    for (MGAPISDMDevice* unknown : {&device, static_cast<MGAPISDMDevice*>(nullptr)}) {
        MG_SFlashMemoBlock memo;
        MGAPI_SFP_DATA sfp;
        MGAPI_BEACON_TYPE beacon;
        PMGAPI_FWPRIVATESTATSEntry entries = nullptr;
        MG_UINT32 count = 9;
        Received uuid, edc;
        EXPECT_EQ(MGAPI_GetAdapterFlashMemoBlock(unknown, &memo), 114U);
        EXPECT_EQ(MGAPI_GetSFPData(unknown, &sfp), 114U);
        EXPECT_EQ(MGAPI_RefreshDeviceStats(unknown), 114U);
        EXPECT_EQ(MGAPI_ResetDeviceStats(unknown), 114U);
        EXPECT_EQ(MGAPI_CreateVirtualPort(unknown, 1), 114U);
        EXPECT_EQ(MGAPI_DeleteVirtualPort(unknown, "x"), 114U);
        EXPECT_EQ(MGAPI_GetNumberofVirtualPortsSupported(unknown, &count), 114U);
        EXPECT_EQ(std::exchange(count, 9), 0U);
        EXPECT_EQ(MGAPI_GetFWPrivateStats(unknown, &entries, &count), 8U);
        EXPECT_EQ(count, 0U);
        EXPECT_EQ(entries, nullptr);
        EXPECT_EQ(MGAPI_GetAdapterBeaconStatus(unknown, &beacon), 2U);
        EXPECT_EQ(MGAPI_UpdateAdapterBeaconStatus(unknown, ONBeaconType), 2U);
        EXPECT_EQ(MGAPI_GetUUIDFromI2CVPD(unknown, &uuid.data, &uuid.size), 36U);
        EXPECT_EQ(MGAPI_GetAdapterEDCChipsetStatus(unknown, 0, &edc.data, &edc.size), 8U);
        EXPECT_EQ(edc.size, 68U);
        EXPECT_EQ(MGAPI_GetLinkStatus(unknown), nullptr);
        MGAPI_FlashComponentVersion versions{.ImageMajorVersion = 0x5A};
        EXPECT_EQ(MGAPI_GetFlashComponentVersion(unknown, &versions), 2U);
        EXPECT_EQ(versions.ImageMajorVersion, 0x5A);
    }
}

TEST_F(Calls, TellTheLockdownStateOfEachKind) {
    MGAPI_LOCKDOWNINFO info{};
    info.bFW = 1;
    // The management firmware does not run, so no kind can be asked.
    ASSERT_EQ(MGAPI_GetLockdownStatus(&device, &info), 0U);
    EXPECT_THAT(std::tuple(info.bConfig, info.bFW, info.bMPI), testing::FieldsAre(0, 0, 0));
    EXPECT_THAT(std::tuple(info.bConfigRetVal, info.bFWRetVal, info.bMPIRetVal), testing::FieldsAre(134, 134, 134));

    mgapi::SDMDevice& older = addPort(0x2532, "SN2");
    MGAPISDMDevice olderCopy = copyOf(older);
    ASSERT_EQ(MGAPI_GetLockdownStatus(&olderCopy, &info), 0U);
    EXPECT_THAT(std::tuple(info.bConfigRetVal, info.bFWRetVal, info.bMPIRetVal), testing::FieldsAre(113, 113, 113));
    EXPECT_EQ(MGAPI_GetLockdownStatus(&device, nullptr), MGAPI_INVALID_PARAMETER);
}

TEST_F(Calls, AreProfiledAndLetNoExceptionOut) {
    harness::StartLibraryLog();
    EXPECT_CALL(below, setBeacon)
        .WillOnce(testing::Throw(std::bad_alloc()))
        .WillOnce(testing::Throw(std::logic_error("odd")));
    EXPECT_CALL(below, readLinkStatus).WillOnce(testing::Throw(1));
    EXPECT_EQ(MGAPI_UpdateAdapterBeaconStatus(&device, ONBeaconType), 40U);
    EXPECT_EQ(MGAPI_UpdateAdapterBeaconStatus(&device, ONBeaconType), kFailed);
    EXPECT_EQ(MGAPI_GetLinkStatus(&device), nullptr);
    EXPECT_EQ(MGAPI_SetBeaconing(1, "any"), 38U);
    EXPECT_EQ(MGAPI_SDGetMPIFwDump(1, 0, nullptr, nullptr), 36U);
    for (const std::string name :
         {"MGAPI_UpdateAdapterBeaconStatus", "FC_UpdateAdapterBeaconStatus", "MGAPI_SetBeaconing"}) {
        EXPECT_THAT(harness::LibraryLog(), testing::ContainsRegex("PROFILER EXIT FUNCTION[^\n]*" + name));
    }
}

TEST_F(Calls, FetchADumpOfAnySizeOrFromTheFileThatTheDriverNames) {
    const std::string dump(5000, 'd');
    for (const auto& answer : {Offers(dump), Offers(harness::PutFile("/tmp/fw.dump", dump), 0x20000110)}) {
        ON_CALL(below, getFwDump).WillByDefault(answer);
        Received received;
        ASSERT_EQ(MGAPI_SDGetFwDump2(1, 0, &received.data, &received.size), 0U);
        EXPECT_EQ(received.text(), dump);
    }
    ON_CALL(below, getTraceBuffer).WillByDefault(Offers(dump));
    Received trace{.size = 16};
    ASSERT_EQ(MGAPI_SDGetTraceBuffer(1, &trace.data, &trace.size), 0U);
    EXPECT_EQ(trace.text(), dump);
}

TEST_F(Calls, MapDumpFailuresAndHandOverNothing) {
    const std::pair<SD_UINT32, MGAPI_STATUS> cases[] = {{0x20000072, 4},       {0x20000074, 40},     {0x20000066, 38},
                                                        {0x2000007B, 122},     {0x200000AE, 123},    {0x200000A8, 124},
                                                        {0x20000075, kFailed}, {0x20000110, kFailed}};
    Received dump;
    for (const auto& [answer, status] : cases) {
        ON_CALL(below, getFwDump).WillByDefault(Return(answer));
        EXPECT_EQ(MGAPI_SDGetFwDump2(1, 0, &dump.data, &dump.size), status);
        EXPECT_EQ(dump.data, nullptr);
    }
    EXPECT_EQ(MGAPI_SDGetFwDump2(addPort(0x8001).DeviceHandle, 0, &dump.data, &dump.size), 113U);
    EXPECT_EQ(MGAPI_SDGetFwDump2(77, 0, &dump.data, &dump.size), 12U);
}

// A size of no bytes is one that the allocator refuses: the second request is never made, and the log says so.
TEST_F(Calls, ADumpWithoutABufferIsNotLoggedAsAFailedRequest) {
    harness::StartLibraryLog();
    EXPECT_CALL(below, getFwDump).WillOnce([](MutableByteView, SD_UINT32& size) {
        size = 0;
        return SD_ERR_BUFFER_TOO_SMALL;
    });
    Received dump;
    EXPECT_EQ(MGAPI_SDGetFwDump2(1, 0, &dump.data, &dump.size), 40U);
    EXPECT_EQ(dump.data, nullptr);
    const std::string log = harness::LibraryLog();
    EXPECT_THAT(log, testing::HasSubstr("FC_SDGetFwDump2(): Could not allocate enough memory"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("SDGetFwDump call failed")));
}

TEST_F(Calls, CreateAsManyVirtualPortsAsFitAndNeverReportSuccessForNone) {
    EXPECT_CALL(below, changeVport).Times(2);
    EXPECT_EQ(MGAPI_CreateVirtualPort(&device, 0), 0U);
    EXPECT_EQ(MGAPI_CreateVirtualPort(&device, 1), 125U);

    ON_CALL(below, availableVports).WillByDefault(Return(2));
    EXPECT_CALL(below, generateVportNames(2)).WillOnce(Return(-1)).WillOnce(Return(0));
    EXPECT_EQ(MGAPI_CreateVirtualPort(&device, 5), kFailed);
    EXPECT_CALL(below, parseVport(1, "04"));
    EXPECT_CALL(below, parseVport(1, "0A"));
    EXPECT_EQ(MGAPI_CreateVirtualPort(&device, 5), 0U);
}

TEST_F(Calls, MapVirtualPortFailuresPerCall) {
    const struct {
        int core;
        MGAPI_STATUS create, remove;
    } cases[] = {{7, 121, 121},       {8, kFailed, 114},   {115, 40, 40},       {120, 118, 118},
                 {280, 125, kFailed}, {281, kFailed, 128}, {283, kFailed, 127}, {284, kFailed, 126}};
    ON_CALL(below, availableVports).WillByDefault(Return(3));
    for (const auto& c : cases) {
        EXPECT_CALL(below, changeVport).Times(2).WillRepeatedly(Return(c.core));
        EXPECT_EQ(MGAPI_CreateVirtualPort(&device, 3), c.create) << c.core;
        EXPECT_EQ(MGAPI_DeleteVirtualPort(&device, "21-04-00-24-FF-00-00-01"), c.remove) << c.core;
    }
}

TEST_F(Calls, TranslateBeaconStatesBothWays) {
    const std::pair<MGAPI_BEACON_TYPE, uint32_t> cases[] = {
        {ONBeaconType, 0x1ED0017}, {QueryBeaconType, 0x1ED0000}, {OFFBeaconType, 0x1ED00FF}};
    for (const auto& [type, word] : cases) {
        EXPECT_CALL(below, setBeacon(word)).WillOnce(Return(0)).WillOnce(Return(242));
        EXPECT_EQ(MGAPI_UpdateAdapterBeaconStatus(&device, type), 0U);
        EXPECT_EQ(MGAPI_UpdateAdapterBeaconStatus(&device, type), kFailed);
        EXPECT_CALL(below, getBeacon).WillOnce(DoAll(SetArgReferee<0>(word), Return(0))).WillOnce(Return(8));
        MGAPI_BEACON_TYPE read = ONBeaconType;
        EXPECT_EQ(MGAPI_GetAdapterBeaconStatus(&device, &read), 0U);
        EXPECT_EQ(MGAPI_GetAdapterBeaconStatus(&device, &read), kFailed);
        EXPECT_EQ(read, type);
    }
}

TEST_F(Calls, ABeaconWordThatIsNeitherOnNorOffIsNoState) {
    // The core's word for a driver answer that it could not read, and for a port without a beacon.
    const std::pair<uint32_t, MGAPI_BEACON_TYPE> cases[] = {{SD_ERR_UNKNOWN, QueryBeaconType},
                                                            {SD_ERR_NOT_SUPPORTED, OFFBeaconType}};
    for (const auto& [word, type] : cases) {
        EXPECT_CALL(below, getBeacon).WillOnce(DoAll(SetArgReferee<0>(word), Return(0)));
        MGAPI_BEACON_TYPE read = ONBeaconType;
        EXPECT_EQ(MGAPI_GetAdapterBeaconStatus(&device, &read), 0U);
        EXPECT_EQ(read, type) << std::hex << word;
    }
}

TEST_F(Calls, ChooseTheLinkStatusReaderByChipAndFirmware) {
    const std::tuple<uint16_t, const char*, bool> cases[] = {
        {0x2532, "8.0.0", false}, {0x8001, "5.01.00", false}, {0x8432, "5.02.00", true}, {0x2261, "1.0.0", true}};
    for (const auto& [id, firmware, fcoe] : cases) {
        port.DeviceChipProperty.DeviceID = id;
        support::SetFieldText(port.DeviceNodeProperty.FirmwareVersion, firmware);
        EXPECT_CALL(below, readLinkStatus(fcoe));
        MGAPI_GetLinkStatus(&device);
        testing::Mock::VerifyAndClearExpectations(&below);
    }
}

TEST_F(Calls, HandOverTheTwoErrorCorrectionCounters) {
    EXPECT_CALL(below, getFecCounters)
        .WillOnce(Return(246))
        .WillOnce(DoAll(SetArgReferee<0>(5), SetArgReferee<1>(6), Return(0)));
    PMGAPI_FWPRIVATESTATSEntry entries = nullptr;
    MG_UINT32 count = 0;
    EXPECT_EQ(MGAPI_GetFWPrivateStats(&device, &entries, &count), 246U);
    ASSERT_EQ(MGAPI_GetFWPrivateStats(&device, &entries, &count), 0U);
    ASSERT_EQ(count, 2U);
    EXPECT_THAT(entries[0], testing::FieldsAre(testing::StrEq("FECCorrErr"), 5));
    EXPECT_THAT(entries[1], testing::FieldsAre(testing::StrEq("FECUncorrErr"), 6));
    MGAPI_FreeMem(entries);
}

TEST_F(Calls, ReadTheUuidOfAHeronCardOnly) {
    Received uuid;
    EXPECT_EQ(MGAPI_GetUUIDFromI2CVPD(&device, &uuid.data, &uuid.size), 36U);
    EXPECT_EQ(uuid.data, nullptr);
    port.DeviceChipProperty = {.VendorID = 0x1077, .DeviceID = 0x2261, .SubVendorID = 0x1077, .SubSystemID = 0x0175};
    EXPECT_CALL(below, readI2c(0xA0, 0x9F, 0x2000, _)).WillOnce(Reads(support::Bytes(16, 0x0B)));
    ASSERT_EQ(MGAPI_GetUUIDFromI2CVPD(&device, &uuid.data, &uuid.size), 0U);
    EXPECT_EQ(uuid.text(), "0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B");
    port.DeviceNodeProperty.InterfaceType = 3;
    EXPECT_EQ(MGAPI_GetUUIDFromI2CVPD(&device, &uuid.data, &uuid.size), 29U);
}

TEST_F(Calls, ReadTheEdcChip) {
    const auto status = [&] {
        Received bytes;
        return MGAPI_GetAdapterEDCChipsetStatus(&device, 0x60, &bytes.data, &bytes.size);
    };
    EXPECT_EQ(status(), 434U);
    port.DeviceChipProperty = {.VendorID = 0x1077, .DeviceID = 0x2532, .SubVendorID = 0x1077, .SubSystemID = 0x0176};
    EXPECT_CALL(below, readI2c(0x60, 0, 0x8000, _))
        .WillOnce(Reads({2, 0, 0}))
        .WillOnce(Reads({0, 1, 1}))
        .WillOnce(Reads({2, 0, 0}))
        .WillOnce(Reads({2, 0, 0}))
        .WillOnce(Return(1));
    EXPECT_EQ(status(), 0U);
    EXPECT_EQ(status(), 435U);
    EXPECT_EQ(status(), 440U);

    EXPECT_CALL(below, readI2c(0x60, 0x37, 0xC000, _)).WillOnce(Reads({0x01, 0xAB}));
    EXPECT_CALL(below, readI2c(0x60, 0x01, 0xC000, _)).WillOnce(Return(1));
    Received a, b;
    EXPECT_EQ(MGAPI_GetEDCChipsetVersion(&device, 0x60, &a.data, &a.size, &b.data, &b.size), 439U);
    EXPECT_EQ(a.text(), "");
    EXPECT_EQ(b.text(), "01.ab");
}

TEST_F(Calls, LeaveTheProfilerAlsoWhenTheyRefuseAMissingOutput) {
    harness::StartLibraryLog();
    MG_UINT8 byte = 0;
    MG_UINT32 word = 0;
    MG_UINT8* buffer = nullptr;
    MG_INT8 reason[16] = "stale";
    using Call = std::function<MGAPI_STATUS()>;
    const std::pair<std::string, Call> calls[] = {
        {"FC_GetDCBXParams", [&] { return MGAPI_GetDCBXParams(&device, &buffer, nullptr); }},
        {"FC_GetDCEStatistics", [&] { return MGAPI_GetDCEStatistics(&device, nullptr, &word); }},
        {"FC_GetFCFPrimVLANConfig", [&] { return MGAPI_GetFCFPrimVLANConfig(&device, &word, nullptr); }},
        {"FC_GetFCoEGeneralInfo", [&] { return MGAPI_GetFCoEGeneralInfo(&device, nullptr); }},
        {"FC_GetPersonalityType", [&] { return MGAPI_GetPersonalityType(&device, nullptr); }},
        {"FC_IsMezzAdapter", [&] { return MGAPI_IsMezzAdapter(&device, nullptr); }},
        {"FC_GetFECSupportInfo", [&] { return MGAPI_FCGetFECSupportInfo(&device, nullptr); }},
        {"FC_GetBBCSupportInfo", [&] { return MGAPI_FCGetBBCSupportInfo(&device, &byte, nullptr); }},
        {"FC_GetBBCSupportInfoEx",
         [&] { return MGAPI_FCGetBBCSupportInfoEx(&device, &byte, &byte, &byte, nullptr, reason, sizeof reason); }},
        {"FC_IsBootFromSANConfigured", [&] { return MGAPI_FCIsConfigureToBootFromSAN(&device, nullptr); }},
        {"FC_IsConfigureToBootFromSAN", [&] { return mgapi::FC_IsConfigureToBootFromSAN(&device, nullptr); }},
        {"FC_GetEDCChipsetVersion",
         [&] { return MGAPI_GetEDCChipsetVersion(&device, 0x60, &buffer, &word, &buffer, nullptr); }},
        {"FC_GetAdapterEDCChipsetStatus",
         [&] { return MGAPI_GetAdapterEDCChipsetStatus(&device, 0x60, nullptr, &word); }},
        {"FC_GetFWPrivateStats", [&] { return MGAPI_GetFWPrivateStats(&device, nullptr, &word); }},
        {"FC_GetMBIVersionString", [&] { return MGAPI_GetMBIVersionString(&device, nullptr, &word); }},
        {"FC_GetFwPreloadTablesVersion", [&] { return MGAPI_GetFwPreloadTablesVersion(&device, &buffer, nullptr); }},
        {"FC_GetFlashComponentVersion", [&] { return MGAPI_GetFlashComponentVersion(&device, nullptr); }},
        {"FC_GetSCMRProfile", [&] { return MGAPI_GetSCMRProfile(&device, nullptr); }},
        {"FC_GetNumberofVirtualPortsSupported",
         [&] { return MGAPI_GetNumberofVirtualPortsSupported(&device, nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), MGAPI_INVALID_PARAMETER);
        const std::string log = harness::LibraryLog();
        EXPECT_NE(log.find("PROFILER ENTER FUNCTION " + name + "\n"), std::string::npos);
        EXPECT_NE(log.find("PROFILER EXIT FUNCTION " + name + " "), std::string::npos);
    }
    EXPECT_EQ(buffer, nullptr);
    // Whatever refuses the call, the reason that the caller reads is empty.
    EXPECT_THAT(reason, testing::Each('\0'));
    support::SetFieldText(reason, "stale");
    MGAPISDMDevice unknown = device;
    unknown.DeviceNodeProperty.WWN[0] ^= 1;
    EXPECT_EQ(MGAPI_FCGetBBCSupportInfoEx(&unknown, &byte, &byte, &byte, &byte, reason, sizeof reason), 36U);
    EXPECT_THAT(reason, testing::Each('\0'));
}

// Answers the version list of a converged port with these entries.
auto ListsVersions(std::vector<REGIONVERSION> entries) {
    return [=](SD_UINT32, MutableByteView list) {
        constexpr size_t kHeaderSize = 8;
        for (size_t i = 0; i < entries.size(); ++i) list.write(kHeaderSize + i * sizeof(REGIONVERSION), entries[i]);
        return SD_OK;
    };
}

TEST_F(Calls, TakeTheFirmwareVersionsOfAConvergedPortFromAnyCopyButTheFlash) {
    MGAPISDMDevice converged = copyOf(addPort(0x8031, "SN2"));
    constexpr uint16_t kMpi = 0x40, kEdc = 0x45, kFlash = 0;
    EXPECT_CALL(below, getCnaPortData(SD_CNA_PORT_PROPERTY, _)).WillOnce(Return(SD_OK));
    EXPECT_CALL(below, getCnaPortData(SD_CNA_ADAPTER_VERSIONS, _))
        .WillOnce(ListsVersions({{.Region = kMpi, .Location = kFlash, .VersionLength = 3, .Version = {9, 9, 9}},
                                 {.Region = kMpi, .Location = 2, .VersionLength = 3, .Version = {3, 2, 1}},
                                 {.Region = kEdc, .Location = 7, .VersionLength = 2, .Version = {4, 5, 6}},
                                 {.Region = kEdc, .Location = kFlash, .VersionLength = 3, .Version = {8, 8, 8}}}));
    MGAPI_FCoEGeneralInfo info{};
    ASSERT_EQ(MGAPI_GetFCoEGeneralInfo(&converged, &info), 0U);
    EXPECT_THAT(info.mpiVersion, testing::ElementsAre(3, 2, 1));
    EXPECT_THAT(info.edcVersion, testing::ElementsAre(4, 5, 0));
}

TEST_F(Calls, LogEachFailedReadOfAConvergedPort) {
    MGAPISDMDevice converged = copyOf(addPort(0x8031, "SN2"));
    harness::StartLibraryLog();
    EXPECT_CALL(below, getCnaPortData(SD_CNA_PORT_PROPERTY, _)).WillOnce(Return(SD_ERR_NOT_SUPPORTED));
    EXPECT_CALL(below, getCnaPortData(SD_CNA_ADAPTER_VERSIONS, _)).WillOnce(Return(SD_ERR_UNKNOWN));
    MGAPI_FCoEGeneralInfo info{};
    EXPECT_EQ(MGAPI_GetFCoEGeneralInfo(&converged, &info), SD_ERR_UNKNOWN);
    const std::string log = harness::LibraryLog();
    EXPECT_THAT(
        log, testing::ContainsRegex("DisplayCNAGeneralInfo: SDGetCnaPortData\\(\\) returned 0x20000066 \\([^)]+\\)\n"));
    EXPECT_THAT(log, testing::ContainsRegex(
                         "DisplayCNAGeneralInfo: SDGetCnaPortData\\(\\) returned 0x20000075 \\([^)]+\\)\\.\n"));
}

}  // namespace
