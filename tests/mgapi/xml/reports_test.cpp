// The whole documents of the older front end, read back with a real parser.
#include <gmock/gmock.h>

#include <functional>

#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/xml/adapter_reports.hpp"
#include "mgapi/common/src/xml/target_reports.hpp"
#include "mgapi/common/src/xml/version_reports.hpp"
#include "mgapi/common/src/xml/vpd_reports.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/mgapi/devices.hpp"

namespace mgapi {
namespace {

using testing::HasSubstr;

constexpr const char* kPortName = "21-00-02-C0-4A-11-22-30";
constexpr const char* kTargetSerial = "QV90C00482";
constexpr const char* kSerial = "CFD2318A40117";

struct Case {
    const char* name;
    std::function<int()> print;
    const char* shows;
};

TEST(XmlReports, AreWellFormedAndShowTheHost) {
    const harness::Library library;
    SDMDevice* const port = library.port(0);
    const Case cases[] = {
        {"host", [] { return XML_EmitSysGenInfo(true); }, kPortName},
        {"host 2", [] { return XML_2_EmitSysGenInfo(true); }, kPortName},
        {"general", [&] { return XML_EmitHBAGenInfo(port, true, true); }, kSerial},
        {"general 2", [&] { return XML_2_EmitHBAGenInfo(port, true, true); }, kSerial},
        {"vpd", [&] { return XML_EmitHbaVPDInfo(port, true, true); }, kSerial},
        {"vpd 2", [] { return XML_2_EmitAllHBAsVPDData(); }, kSerial},
        {"flash", [&] { return XML_EmitHbaFlashComponentsVersion(port, true, true); }, kPortName},
        {"targets", [&] { return XML_EmitTargetInfo(port, true, true, 0); }, kTargetSerial},
        {"targets 2", [&] { return XML_2_EmitTargetInfo(port, true, true, 0); }, kTargetSerial},
        {"luns", [&] { return XML_EmitLunInfo(port, nullptr, nullptr, true, true, true); }, "SBC-2 Direct access"},
        {"luns 2", [&] { return XML_2_EmitLunInfo(port, nullptr, nullptr, true, true, true); }, "SBC-2 Direct access"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const harness::ConsoleCapture console;
        EXPECT_EQ(each.print(), 0);
        EXPECT_EQ(harness::XmlDocumentFault(console.text()), "");
        EXPECT_THAT(console.text(), HasSubstr(each.shows));
    }
}

TEST(TextReports, ShowTheHost) {
    const harness::Library library;
    const Case cases[] = {
        {"list", DisplayCorvanDevices, kPortName},
        {"general", DisplayAllHBAGeneralInfo, kSerial},
        {"parameters", DisplayAllHBAParamsInfo, "2048"},
        {"flash", DisplayAllAdaptersFlashComponentsVersion, "2.05.10"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const harness::ConsoleCapture console;
        EXPECT_EQ(each.print(), 0);
        EXPECT_THAT(console.text(), HasSubstr(each.shows));
    }
}

}  // namespace
}  // namespace mgapi
