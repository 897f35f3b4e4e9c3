#include "mgapi/adapter_model.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/lifecycle.hpp"
#include "mgapi/model_builder.hpp"
#include "mgapi/port_kinds.hpp"
#include "support/text.hpp"
#include "tests/mgapi/facade/fakes.hpp"

namespace mgapi {
namespace {

using namespace std::string_view_literals;
using support::SetFieldText;
using testing::_;

class Model : public FacadeTest {
protected:
    ~Model() override { core_FreeAdapterList(gpAdapterList); }

    static MGAPI_AdapterEntryList& build() {
        core_FreeAdapterList(gpAdapterList);
        gpAdapterList = core_CreateAdapterEntryList();
        BuildAdapterInfoForFC(*gpAdapterList);
        return *gpAdapterList;
    }

    static MGAPI_PROTOCOL& firstEntry(const MGAPI_ADAPTER* adapter) {
        return *adapter->pPhyPortList->pFirst->pProtocolList->pFirst;
    }
};

TEST_F(Model, GroupsPortsBySerialNumberAndPhysicalPort) {
    addPort(0x2261, "abc1", 1).DeviceChipProperty.PciSlotNumber = 0x18;
    SDMDevice& virtualPort = addPort(0x2261, "ABC1", 9);
    virtualPort.DeviceNodeProperty.InterfaceType = 3;
    virtualPort.DeviceChipProperty.PortNumber = 1;
    virtualPort.DeviceChipProperty.PciSlotNumber = 0x18;
    addPort(0x2261, "ABC1", 2).DeviceChipProperty.PciSlotNumber = 0x19;
    addPort(0x8031, "XYZ2");

    const MGAPI_AdapterEntryList& model = build();
    ASSERT_EQ(MGAPI_GetAdapterCount(), 2U);
    const MGAPI_PhyPortList& ports = *model.pFirst->pPhyPortList;
    ASSERT_EQ(ports.count, 2U);
    EXPECT_EQ(ports.pFirst->pProtocolList->count, 2U);
    EXPECT_EQ(virtualPort.portWwn(), ports.pFirst->pProtocolList->pLast->FCInfo.WWPN);
    EXPECT_EQ(ports.pLast->PortNumber, 2);
    EXPECT_EQ(ports.pLast->DeviceNumber, 3);
    EXPECT_EQ(ports.pLast->pProtocolList->pFirst->FunctionNumber, 1);
    EXPECT_EQ(model.pFirst->AdapterType, CORE_FC_HBA_TYPE);
    EXPECT_EQ(firstEntry(model.pFirst).ProtocolType, FCProtocolType);
    EXPECT_EQ(model.pLast->AdapterType, CORE_FCOE_CNA_TYPE);
    EXPECT_EQ(firstEntry(model.pLast).ProtocolType, FCoEProtocolType);
}

TEST_F(Model, CopiesTargetsDeeplyAndLetsALaterTwinFillTheEntry) {
    SDMDevice& port = addPort(0x8432);
    for (uint16_t id : {7, 8, 9}) {
        port.TargetList.append({.TargetLoopID = id, .LunList = {{.LunID = 0}, {.LunID = id, .LunBytesPerBlock = 512}}});
    }
    GetMyDeviceList().emplace_back(port).QoS = 5;
    support::Wwn::fromNumber(0x10).copyTo(GetDeviceList().emplace_back(port).DevicePortProperty.PrincipalFabricWWN);

    MGAPI_PROTOCOL& entry = firstEntry(build().pFirst);
    EXPECT_EQ(entry.pNext, nullptr);
    MGAPISDMDevice& device = entry.FCInfo.mSDMDevice;
    EXPECT_EQ(device.QoS, 5U);
    EXPECT_EQ(device.DevicePortProperty.PrincipalFabricWWN[7], 0x10);
    ASSERT_EQ(device.TargetList.count, 3U);
    const MGAPI_SDMTarget& last = *device.TargetList.lastTarget;
    EXPECT_EQ(last.prev->prev, device.TargetList.firstTarget);
    EXPECT_EQ(last.next, nullptr);
    EXPECT_EQ(last.LunList.count, 2U);
    EXPECT_EQ(last.LunList.firstLun->next->LunID, 9);

    port.TargetList.append({});
    ASSERT_EQ(MGAPI_RefreshDeviceStats(&device), 0U);
    EXPECT_EQ(device.TargetList.count, 4U);
    EXPECT_EQ(device.DeviceStatistics.IOCount, 1U);
}

TEST_F(Model, RefreshingAClientsCopyLeavesTheModelsTargetsAlone) {
    addPort(0x2261).TargetList.append({.TargetLoopID = 0x81});
    const MGAPISDMDevice& inModel = firstEntry(build().pFirst).FCInfo.mSDMDevice;
    MGAPISDMDevice copy = inModel;
    ASSERT_EQ(MGAPI_RefreshDeviceStats(&copy), 0U);
    EXPECT_NE(copy.TargetList.firstTarget, inModel.TargetList.firstTarget);
    EXPECT_EQ(inModel.TargetList.firstTarget->TargetLoopID, 0x81);
    FreeTargetList(&copy.TargetList);
}

TEST_F(Model, FormatsVersionsByChipAndValidBits) {
    const struct {
        uint16_t id;
        uint32_t valid;
        const char *bios, *fcode, *efi, *firmware;
    } cases[] = {
        {0x2261, 7, "3.62", "4.01", "7.09", "9.06.02"},
        {0x2261, 2, "3.62", "", "7.09", ""},
        {0x6322, 4, "3.62", "4.01.03", "", ""},
        {0x2322, 7, "", "", "", ""},
    };
    SDMDevice& port = addPort(0);
    DEVICENODEPROPERTY& node = port.DeviceNodeProperty;
    SetFieldText(node.OptionRomVersion, "3.62\x01");
    SetFieldText(node.FirmwareVersion, " 9.06.02 (d0d5) ");
    support::CopyBytes(node.BIFCodeVersion, support::Bytes{4, 1, 3});
    support::CopyBytes(node.BIEfiVersion, support::Bytes{7, 9, 1});
    support::CopyBytes(node.BIFwVersion, support::Bytes{9, 6, 2});
    for (const auto& c : cases) {
        port.DeviceChipProperty.DeviceID = c.id;
        node.BIValid = c.valid;
        const MGAPI_ADAPTER& adapter = *build().pFirst;
        EXPECT_STREQ(adapter.FlashBIOSVersion, c.bios);
        EXPECT_STREQ(adapter.FCodeVersion, c.fcode);
        EXPECT_STREQ(adapter.EFIVersion, c.efi);
        EXPECT_STREQ(adapter.FlashFirmwareVersion, c.firmware);
        EXPECT_STREQ(adapter.FirmwareVersion, "9.06.02 (d0d5)");
    }
}

TEST_F(Model, TakesTheMultiBootVersionFromVpdAndNeverFromAnotherAdapter) {
    addPort(0x2261, "A");
    addPort(0x2261, "B");
    ON_CALL(below, getVpd(1, _)).WillByDefault([](int, support::MutableByteView vpd) {
        support::CopyBytes(vpd, support::TextBytes("\x82\x02\0V9\x90\x20\0RM\x01"
                                                   "1\0\0\0V9\x09 3.40.12 \x78VV\x01X"sv));
        return SD_OK;
    });
    const MGAPI_AdapterEntryList& model = build();
    EXPECT_STREQ(model.pFirst->FlashMultiBootVersion, "3.40.12");
    EXPECT_STREQ(model.pLast->FlashMultiBootVersion, "");
}

TEST_F(Model, AssumesSupportedSpeedsOnlyWhereTheDriverIsTooOld) {
    const struct {
        uint16_t id, subsystem;
        const char* driver;
        int speeds;
    } cases[] = {{0x2261, 0x029A, "2.1.55", 0x70}, {0x2261, 0x029B, "2.1.55", 0x38}, {0x2261, 0x02B9, "2.1.55", 0x40},
                 {0x2261, 0x02B8, "2.1.55", 0x20}, {0x2281, 0, "2.1.55", 0x38},      {0x2261, 0, "2.1.56", 0x01},
                 {0x2031, 0, "2.1.55", 0x01}};
    SDMDevice& port = addPort(0);
    for (const auto& c : cases) {
        port.DeviceChipProperty.DeviceID = c.id;
        port.DeviceChipProperty.SubSystemID = c.subsystem;
        port.DevicePortProperty.SupportedSpeed = 0x01;
        SetFieldText(port.DeviceNodeProperty.DriverVersion, c.driver);
        EXPECT_EQ(firstEntry(build().pFirst).FCInfo.mSDMDevice.DevicePortProperty.SupportedSpeed, c.speeds);
        EXPECT_EQ(port.DevicePortProperty.SupportedSpeed, c.speeds);
    }
}

TEST_F(Model, KnowsFewerDeviceIdsThanTheCore) {
    for (uint16_t id : {0x2881, 0x2981, 0x2989, 0x2533, 0x1234}) {
        const SDMDevice& port = addPort(id);
        EXPECT_EQ(GetHCPType(&port), 12) << id;
        EXPECT_FALSE(GetHCP8GbType(&port)) << id;
        EXPECT_EQ(GetAdapterFunctionType(id), 6) << id;
    }
    EXPECT_EQ(GetHCPType(&addPort(0x2281)), 27);
}

}  // namespace
}  // namespace mgapi
