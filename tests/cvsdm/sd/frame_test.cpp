// Opening and closing, and what the functions refuse before they ask the driver.
#include <cvsdm/cpqfc.h>

#include <functional>

#include "tests/cvsdm/api_testing.hpp"

namespace api_testing {
namespace {

TEST(SdVersion, StaysWithinTheBuffer) {
    std::string text(16, '#');
    EXPECT_EQ(SDGetVersion(nullptr, 0), 0x01033400U);
    EXPECT_EQ(SDGetVersion(text.data(), 0), 0x01033400U);
    EXPECT_EQ(text[0], '#');
    SDGetVersion(text.data(), 4);
    EXPECT_EQ(text.substr(0, 5), std::string("v1.\0#", 5));
    SDGetVersion(text.data(), 16);
    EXPECT_EQ(text, std::string("v1.03 build52\0##", 16));
}

TEST(SdOpen, FindsNoDriverWithoutAHost) {
    unsetenv("CVFC_SIM_DIR");
    int device = -7;
    EXPECT_EQ(SDOpenDevice(0, &device), 0x20000075U);
    EXPECT_EQ(device, -7);
    EXPECT_EQ(SDGetNumberOfAdapters(), 0U);
    EXPECT_EQ(cvhba_LoadLibrary(), 2U);
    EXPECT_EQ(cvhba_GetAdapterName(0, nullptr), 3U);
    EXPECT_EQ(CPQFC_LoadLibrary(), 1U);
    EXPECT_EQ(CPQFC_GetAdapterName(0, nullptr), 1U);
}

TEST(SdOpen, CountsOpensAndUnloadsAtTheLastClose) {
    harness::CreateHost();
    EXPECT_EQ(SDCloseDevice(9), 0U);
    int device = 0;
    ASSERT_EQ(SDOpenDevice(2, &device), 0U);
    ASSERT_EQ(SDOpenDevice(2, &device), 0U);
    EXPECT_EQ(device, 3);
    EXPECT_EQ(SDGetNumberOfAdapters(), 4U);
    EXPECT_EQ(SDOpenDevice(4, &device), 0x2000006DU);
    EXPECT_EQ(SDCloseDevice(1), 0x2000006DU);

    EXPECT_EQ(SDCloseDevice(3), 0U);
    EXPECT_EQ(SDResetStatistics(3, 0), 0U);
    EXPECT_EQ(SDCloseDevice(3), 0U);
    EXPECT_EQ(SDResetStatistics(3, 0), 0x2000006DU);
    EXPECT_EQ(CallCount(Callback::HbaCount), 1U);
    ASSERT_EQ(SDOpenDevice(0, &device), 0U);
    EXPECT_EQ(CallCount(Callback::HbaCount), 2U);
}

TEST(SdTrace, NamesTheCallItsFailureAndItsResult) {
    setenv("CV_FCAPI_DEBUG", "6", 1);
    OpenDemo();
    testing::internal::CaptureStderr();
    SDResetStatistics(9, 0);
    SDVerifyHbaState(9, 0);
    SDDeleteVport(9, 0);
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_THAT(trace, testing::StartsWith("SDResetStatistics(9): entered.\n"));
    EXPECT_THAT(trace, testing::EndsWith("SDResetStatistics(9): get pdb failed.\n"
                                         "SDResetStatistics(9): exiting. ret=2000006Dh\n"
                                         "SDVerifyHbaState(9): entered.\n"
                                         "SDVerifyHbaState(9): exiting. ret=20000066h\n"));
}

constexpr SD_UINT32 kBadHandle = 0x20000065;
constexpr SD_UINT32 kNotFound = 0x2000006D;
constexpr SD_UINT32 kUnsupported = 0x20000066;
constexpr SD_UINT32 kInvalid = 0x20000064;

// `p` stands for every pointer that the function needs.
struct Function {
    std::string call;
    std::function<SD_UINT32(int, void*)> run;
    SD_UINT32 badHandle;
    SD_UINT32 onVirtualPort = 0;  ///< 0 when it is not refused.
    std::vector<uint16_t> refusedChips;
    SD_UINT32 withNull = kInvalid;  ///< 0 when it takes no pointer.
};

struct Any {
    void* pointer;
    template <typename T>
    operator T*() const {
        return static_cast<T*>(pointer);
    }
};

#define CALL(expression) \
#expression, [](int d, void* raw) { [[maybe_unused]] const Any p{raw}; return expression; }

const DESTINATIONADDRESS kTarget = Address(kDiskTarget);
const std::vector<uint16_t> kNotCurrent{0x2432, 0x2532, 0x2031, 0x8001, 0x8021, 0x8031, 0x8044};
const std::vector<uint16_t> kNotFcLayout{0x2432, 0x2532, 0x8001, 0x8021, 0x8031, 0x8044};

const std::vector<Function> kFunctions{
    {CALL(SDGetHbaDeviceChipProperty(d, p)), kNotFound},
    {CALL(SDGetHbaDeviceNodeProperty(d, p)), kBadHandle},
    {CALL(SDGetHbaDevicePortProperty(d, 0, p)), kBadHandle},
    {CALL(SDGetDiscPortProperty(d, 0, 0, 0, p)), kBadHandle},
    {CALL(SDGetDiscTargetProperty(d, 0, 0, 0, p)), kNotFound},
    {CALL(SDGetHbaDeviceDriverProperty(d, p)), kNotFound},
    {CALL(SDGetHbaDeviceFirmwareProperty(d, p)), kNotFound},
    {CALL(SDGetPortDatabase(d, 0, p, 300)), kNotFound},
    {CALL(SDGetOptionRomLayout(d, 0, p)), kNotFound},
    {CALL(SDUpdateOptionRomEx(d, 1, p, 16, 7)), kNotFound, kUnsupported, {0x8021, 0x8044}},
    {CALL(SDUpdateOptionRomEx2(d, 1, p, 16, 7)), kNotFound, kUnsupported},
    {CALL(SDGetActiveRegions(d, 0, p)), kNotFound, 0, kNotCurrent},
    {CALL(SDGetFlashUpdateCapabilities(d, 0, p)), kNotFound, kUnsupported, kNotCurrent},
    {CALL(SDStartFlashUpdate(d, 0, p)), kNotFound, kUnsupported, kNotCurrent},
    {CALL(SDOnlineActivateFlashUpdate(d, 0)), kNotFound, kUnsupported, kNotCurrent, 0},
    {CALL(SDGetNVRam(d, 0, 1, p, 512)), kNotFound},
    {CALL(SDUpdateNVRam(d, 1, 3, p, 512)), kNotFound, kUnsupported},
    {CALL(SDReloadNvramAndInitFw(d, 0)), kNotFound, kUnsupported, {}, 0},
    {CALL(SDSendScsiInquiryCmd(d, p, p, 36, p, 18)), kBadHandle},
    {CALL(SDSendScsiReportLunsCmdFC(d, p, p, 36, p, 18)), kBadHandle},
    {CALL(SDSendCTPassThru(d, p, 16, p, 16)), kNotFound},
    {CALL(SDSendElsPassThru(d, 0, &kTarget, p, 4, p, p, 0x10)), kNotFound},
    {CALL(SDGetAen(d, p, 16, p)), kBadHandle},
    {CALL(SDGetStatistics(d, 0, p)), kNotFound},
    {CALL(SDGetStatisticsFC(d, 0, &kTarget, p)), kNotFound},
    {CALL(SDGetPrivStats(d, 0, p, 512)), kNotFound},
    {CALL(SDGetSCMStatistics(d, 0, p)), kNotFound, 0, kNotCurrent},
    {CALL(SDSendSCMMgmt(d, 0, p)), kNotFound, 0, kNotCurrent},
    {CALL(SDRunDiagLoopback(d, 0, 0, p, 8, p, 8, 1, p)), kBadHandle},
    {CALL(SDRunDportDiagEx(d, 0, p)), kNotFound, 0, kNotFcLayout},
    {CALL(SDGetBoardTemp(d, 0, p, 64)), kNotFound, 0, {0x2432, 0x8001}},
    {CALL(SDGetBeaconControl(d, p)), kNotFound},
    {CALL(SDUpdateBeaconControl(d, 0x1ED00FF)), kNotFound, kUnsupported, {}, 0},
    {CALL(SDGetFwDump(d, 0, p, p)), kBadHandle, 0x20000073},
    {CALL(SDGetFCSerDesRegister(d, 0, 1, p)), kNotFound, 0, kNotFcLayout},
    {CALL(SDGetSFPData(d, 0, p, 512)), kNotFound},
    {CALL(SDGetTargetTSDMALinkSpeed(d, 0, &kTarget, p)), kNotFound, 0, {0x8021, 0x8044}},
    {CALL(SDSetQoS(d, p)), kNotFound, kUnsupported, {0x2432, 0x2532, 0x8001, 0x8021, 0x8044}},
    {CALL(SDGetLunQosEnable(d, 0, p)), kNotFound, 0, {0x2432, 0x2532, 0x8001, 0x8021, 0x8031, 0x8044}},
    {CALL(SDGetBBCRData(d, 0, p)), kNotFound, kUnsupported, kNotCurrent},
    {CALL(SDGetAdapterLockdownState(d, 0, p)), kNotFound, kUnsupported, kNotFcLayout},
    {CALL(SDGetSecurePortInfo(d, p, 40)),
     kBadHandle,
     kUnsupported,
     {0x2432, 0x2532, 0x2031, 0x2261, 0x8001, 0x8021, 0x8031, 0x8044}},
    {CALL(SDMailboxPassthru(d, 0, p, 1, p, 1)), kBadHandle},
};

SD_UINT32 RunWithZeros(const Function& function, int device) {
    std::vector<uint64_t> memory(512);
    return function.run(device, memory.data());
}

TEST(SdFrame, RefusesBadHandlesNullPointersAndVirtualPorts) {
    const int virtualPort = OpenChip(0x2281, 1, {kWithVirtualPort});
    int physicalPort = 0;
    ASSERT_EQ(SDOpenDevice(0, &physicalPort), 0U);
    for (const Function& function : kFunctions) {
        SCOPED_TRACE(function.call);
        EXPECT_EQ(RunWithZeros(function, 3), function.badHandle);
        if (function.withNull != 0) {
            EXPECT_EQ(function.run(physicalPort, nullptr), function.withNull);
        }
        if (function.onVirtualPort != 0) {
            EXPECT_EQ(RunWithZeros(function, virtualPort), function.onVirtualPort);
        }
    }
    EXPECT_EQ(CallCount(Callback::WriteFlash), 0U);
}

TEST(SdFrame, ServesEachFunctionOnItsChipsOnly) {
    for (const uint16_t chip : {0x2432, 0x2532, 0x2031, 0x2261, 0x2281, 0x8001, 0x8021, 0x8031, 0x8044}) {
        const int device = OpenChip(chip);
        for (const Function& function : kFunctions) {
            if (function.refusedChips.empty()) continue;
            EXPECT_EQ(RunWithZeros(function, device) == kUnsupported,
                      std::ranges::count(function.refusedChips, chip) == 1)
                << function.call << " on " << std::hex << chip;
        }
    }
}

TEST(SdFrame, UnsupportedFunctionsNeedNoLibraryAndNoArguments) {
    EXPECT_EQ(SDGetOptionRomOffset(1, 0, nullptr, 8, 0), kUnsupported);
    EXPECT_EQ(cva_get_os_device_name_by_handle(1, 0, 0, nullptr), kUnsupported);
    EXPECT_EQ(SDGetNVMeHostInfo(1, 0, nullptr), kUnsupported);
    EXPECT_EQ(SDVportGetinfo(1, 0, nullptr), kUnsupported);
    EXPECT_EQ(SDVsanCreate(1, nullptr), kUnsupported);
}

}  // namespace
}  // namespace api_testing
