#include "cvsdm/driver/library.hpp"

#include <cvsdm/legacy.h>
#include <cvsdm/sd_api.h>

#include "tests/cvsdm/driver/scripted_driver.hpp"

namespace cvsdm {
namespace {

using Load = ScriptedDriver;

TEST(Chips, AreThoseThatTheMaskRulesAccept) {
    for (unsigned id = 0; id <= 0xFFFF; ++id) {
        const auto is = [id](unsigned ignored, auto... values) {
            return (((id & ~ignored) == unsigned(values)) || ...);
        };
        const bool accepted = is(0x10, 0x2422, 0x5422, 0x2261) || is(0x840, 0x2031) || is(0x100, 0x2A61, 0x2881) ||
                              is(0, 0x8432, 0x2532, 0x2533, 0x2971, 0x0101, 0x8031, 0x8044, 0x2989) ||
                              is(0x20, 0x8001) || is(0x108, 0x2081, 0x2281);
        EXPECT_EQ(kAllChips.contains(static_cast<uint16_t>(id)), accepted) << std::hex << id;
    }
}

TEST_F(Load, KeepsTheUsablePortsInTheDriversOrder) {
    ports = {{.interfaceType = kInterfaceVirtual},
             {},
             {.deviceId = 0x2433, .bus = 4},
             {.function = 1},
             {.function = 1, .interfaceType = kInterfaceVirtual},
             {.interfaceType = 2}};
    on<Callback::QueryDriver>([](auto& r) { r.data.Attrib = 0x4800001; });
    on<Callback::FlashUpdateCaps>([](auto& r) { r.data.capabilities = 0x100000000 + r.sub_code; });
    const cv_priv_db& first = load();

    ASSERT_EQ(cvfcapi_pdb.size(), 4U);
    EXPECT_EQ(cvfcapi_hw_info.size(), 2U);
    EXPECT_EQ(first.host_no, 41U);
    EXPECT_EQ(first.features, 0xAU);
    EXPECT_EQ(first.adapter().pci_dev_num, 5);
    EXPECT_EQ(first.adapter().running_fw_attributes, 0x100000001U);
    EXPECT_EQ(api_priv_data[0].features, 0x60U);

    const cv_priv_db* second = cvfcapi_get_pdb_from_adaptername("corvan-CV32-1");
    const cv_priv_db* vport = cvfcapi_get_pdb_from_user_instance(2);
    EXPECT_EQ(cvfcapi_get_other_port_pdb_from_pdb(first), second);
    EXPECT_EQ(cvfcapi_get_quad_port_pdb_from_pdb(first, 2), second);
    EXPECT_EQ(cvfcapi_get_quad_port_pdb_from_pdb(first, 1), nullptr);
    EXPECT_EQ(vport->hw_info, second->hw_info);
    EXPECT_EQ(cvfcapi_get_vport_from_wwn(*second, vport->wwnn, vport->wwpn), vport);
    EXPECT_EQ(cvfcapi_get_vport_from_wwn(first, vport->wwnn, vport->wwpn), nullptr);
    EXPECT_FALSE(cvfcapi_pdb.back().isIn(kAllChips));

    EXPECT_EQ(cvfcapi_unload_lib(), 0U);
    EXPECT_TRUE(cvfcapi_pdb.empty());
    EXPECT_EQ(openHandles, 0);
}

TEST_F(Load, TellsAFailedChannelFromAnEmptyAnswer) {
    using enum Callback;
    const std::tuple<Callback, uint64_t, size_t> cases[] = {
        {HbaCount, 1, 0},  {HostNo, 0, 0},      {HbaNode, 0, 0},     {HbaPort, 0, 0},         {HbaChip, 0, 0},
        {ReadFlash, 0, 0}, {QueryDriver, 0, 0}, {PortSummary, 0, 2}, {FlashUpdateCaps, 0, 2},
    };
    for (const auto& [callback, result, portCount] : cases) {
        SCOPED_TRACE(InfoOf(callback).name);
        mendAll();
        breakChannel(callback);
        EXPECT_EQ(cvfcapi_load_lib(), result);
        EXPECT_EQ(load_library_done, result == 0);
        EXPECT_EQ(cvfcapi_pdb.size(), portCount);
        cvfcapi_unload_lib();
        EXPECT_EQ(openHandles, 0);
    }
}

TEST_F(Load, NeedsOnlyTheFibreChannelInterface) {
    fcOpenResult = VMK_NOT_FOUND;
    EXPECT_EQ(cvfcapi_load_lib(), uint64_t{VMK_NOT_FOUND});
    EXPECT_EQ(openHandles, 0);

    std::swap(fcOpenResult, cnaOpenResult);
    EXPECT_EQ(cvfcapi_load_lib(), 0U);
    EXPECT_FALSE(cv_cna_callbacks_supported);
}

TEST_F(Load, HandlesLastUntilTheLastClose) {
    load();
    cv_priv_db& port = *cvfcapi_get_pdb_from_user_instance(1);
    uint32_t handle = 0;
    cvfcapi_open_adapter(port, 1, handle);
    cvfcapi_open_adapter(port, 1, handle);
    EXPECT_EQ(handle, 2U);
    EXPECT_EQ(cvfcapi_get_pdb_from_user_handle(0), nullptr);
    cvfcapi_close_adapter(port);
    EXPECT_EQ(cvfcapi_get_pdb_from_user_handle(2), &port);
    EXPECT_EQ(cvfcapi_get_open_adapter_count(), 1U);
    cvfcapi_close_adapter(port);
    EXPECT_EQ(cvfcapi_get_pdb_from_user_handle(2), nullptr);
    EXPECT_EQ(cvfcapi_close_adapter(port), 0U);
    EXPECT_EQ(port.open_cnt, 0U);
}

TEST(DriverVersion, ChoosesTheSpeedBits) {
    const std::pair<const char*, DriverStatus> cases[] = {
        {"2.1.81.0", 13}, {"2.1.82.0", 0}, {"2.2", 0},     {"3.0.99.0", 13}, {"3.1.16.9", 13}, {"3.1.17.0-1vmw", 0},
        {"3.2.0.0", 0},   {"4.0.0.0", 0},  {"1.9.99", 13}, {"", 13},         {"v5.0", 13},
    };
    for (const auto& [version, expected] : cases) {
        EXPECT_EQ(cvfcapi_is_new_speed_defs({.driver_version = version}), expected) << version;
    }
}

TEST(StatusCodes, HaveTextsAndTranslations) {
    EXPECT_STREQ(SDGetErrorString(0), "No error");
    EXPECT_STREQ(SDGetErrorString(0x2000007E), "FirmaWare State is not valid");
    EXPECT_STREQ(SDGetErrorString(0x20000078), "Unknown Error 20000078h.");
    EXPECT_STREQ(SDGetErrorString(0xFFFFFFFF), "Unknown Error ffffffffh.");
    EXPECT_STREQ(SDGetErrorString(5), "System Error 5.");

    const std::array<uint32_t, 3> cases[] = {
        {0, 2, 0},           {1, 0, 0x20000075},      {14, 0, 0x20000037},    {15, 0, 0},
        {17, 0, 0x20000075}, {15, 0x102, 0x20000040}, {15, 0x30, 0x20000049}, {39, 0, 0x20000113},
    };
    for (const auto& [status, detail, code] : cases) EXPECT_EQ(SDXlateSDMErr(status, detail), code) << status;
}

}  // namespace
}  // namespace cvsdm
