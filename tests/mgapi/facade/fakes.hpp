// This program replaces what lies below the calls under test, so that a test can give any answer and see any request.
#pragma once

#include <gmock/gmock.h>
#include <mgapi/mgapi.h>

#include <string>
#include <vector>

#include "mgapi/core/device.hpp"
#include "mgapi/foapi/records.hpp"
#include "support/bytes.hpp"

class FakeLowerLayers {
public:
    using Bytes = support::Bytes;

    MOCK_METHOD(SD_UINT32, getAen, (std::vector<uint32_t> & codes));
    MOCK_METHOD(SD_UINT32, getPortProperty, (DEVICEPORTPROPERTY & property));
    MOCK_METHOD(SD_UINT32, getFwDump, (support::MutableByteView buffer, SD_UINT32& size));
    MOCK_METHOD(SD_UINT32, getTraceBuffer, (support::MutableByteView buffer, SD_UINT32& size));
    MOCK_METHOD(SD_UINT32, getCnaPortData, (SD_UINT32 operation, support::MutableByteView data));
    MOCK_METHOD(SD_UINT32, getVpd, (int handle, support::MutableByteView buffer));
    MOCK_METHOD(SD_UINT32, readI2c, (int device, int address, int options, support::MutableByteView data));
    MOCK_METHOD(SD_UINT32, writeI2c, (int device, int address, int options, Bytes data));
    MOCK_METHOD(SD_UINT32, getLockdown, (SYSTEM_LOCKDOWN_INFO & info));
    MOCK_METHOD(SD_UINT32, sendScm, (SCMHOSTCONFIG & request));
    MOCK_METHOD(SD_UINT32, getNvram, (support::MutableByteView image));
    MOCK_METHOD(SD_UINT32, updateNvram, (Bytes image));
    MOCK_METHOD(SD_UINT32, getPaths, (const mgapi::FOGETPATHS& request, mgapi::FOPATHSINFO& paths));
    MOCK_METHOD(int, availableVports, ());
    MOCK_METHOD(int, generateVportNames, (int wanted));
    MOCK_METHOD(int, parseVport, (int command, std::string text));
    MOCK_METHOD(int, changeVport, ());
    MOCK_METHOD(int, getBeacon, (uint32_t & word));
    MOCK_METHOD(int, setBeacon, (uint32_t word));
    MOCK_METHOD(int, getFecCounters, (uint32_t & corrected, uint32_t& uncorrected));
    MOCK_METHOD(void, readLinkStatus, (bool fcoe));
};

class FacadeTest : public testing::Test {
protected:
    FacadeTest();

    /// Appends a physical port to the local list, with an adapter entry. Its names end in its number, from 1.
    static mgapi::SDMDevice& addPort(uint16_t deviceId, const std::string& serial = "SN1", uint32_t portNumber = 1);
    /// A client's copy of the port, without targets.
    static MGAPISDMDevice copyOf(const mgapi::SDMDevice& port);

    /// In its NVRAM images each variable is the byte of that number.
    testing::NiceMock<FakeLowerLayers> below;
};
