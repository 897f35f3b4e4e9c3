#include "mgapi/common/src/cli/option_state.hpp"
#include "mgapi/common/src/edif/proposals.hpp"
#include "tests/harness/allocation/allocation_failures.hpp"
#include "tests/mgapi/edif/fixture.hpp"

namespace mgapi {
namespace {

TEST_F(Edif, BadWordsAreRefusedAndNotQueued) {
    const std::string five = "aes128gmac-aes256gmac-aes128gcm16-aes256gcm16-aes128gmac";
    const std::tuple<std::vector<std::string>, int, std::string> cases[] = {
        {{"--show", "auth", "all"}, 225, ""},
        {{"--list", "remotes", "-wwpn"}, 225, "Invalid command line option (-wwpn)!"},
        {{"--list", "rekey", "-keysize"}, 225, "Unknown parameter name input (-keysize)!"},
        {{"--add", "-wwpn", "0000000000000000"}, 130, "Invalid wwpn (0000000000000000)!"},
        {{"--add", "remote_2", "-wwpn", "21000024ff000001"}, 225, "Invald input (remote_2)!"},
        {{"--del", "remote_2", "-load", "1"}, 225, "Invalid input (load)!"},
        {{"--del", "remote_2", "21"}, 130, "Invalid wwpn (21)!"},
        {{"--set", "-keysize", "512"}, 512, "Key size must be 128 or 256!"},
        {{"--set", "-keysize", "0"}, 225, "Key size must be 128 or 256!"},
        {{"--set", "-rekeytime", "4294967296"}, -1, "Invalid rekey time (4294967296)!"},
        {{"--set", "-esp", "aes256"}, -1, "Unsupported esp key (aes256)!"},
        {{"--set", "-esp", five}, -2, "Invalid Esp proposal (" + five + ")!"},
        {{"--set", "-separator", ":"}, 225, "Invalid wwpn separator (:)!"},
        {{"--set", "auth", "-gmac", "no"}, 225, ""},
        {{"--set", "rekey", "-load", "no"}, 225, "Unsupported config option (-load=no)!"},
        {{"--set", "-secretkey", std::string(128, 's')}, 225, ""},
    };
    for (const auto& [words, status, text] : cases) {
        bParseErr = 0;
        EXPECT_EQ(request(words), status) << words[1];
        EXPECT_EQ(message, text);
        EXPECT_EQ(bParseErr, !text.empty()) << words[1];
        EXPECT_TRUE(GetEConfigParameterList().empty());
    }
}

TEST_F(Edif, ARequestWithoutRoomIsNotQueued) {
    harness::StartLibraryLog();
    {
        const harness::AllocationFailures refused([](size_t size) { return size == sizeof(EConfigParam); });
        EXPECT_EQ(request({"--list", "rekey", "all"}), 115);
    }
    EXPECT_TRUE(GetEConfigParameterList().empty());
    EXPECT_THAT(harness::LibraryLog(), testing::HasSubstr("Unable to allocate memory!\n"));
    EXPECT_EQ(request({"--list", "rekey", "all"}), 0);
}

TEST_F(Edif, ProposalsAreSelectedAndRebuiltInTableOrder) {
    std::string proposal;
    EXPECT_EQ(BuildESPAlgorithmKey(proposal, 4), -1);
    EXPECT_EQ(CheckdESPAlgorithmKey("AES256GCM16, aes128gmac"), 0);
    EXPECT_EQ(BuildESPAlgorithmKey(proposal, 4), 0);
    EXPECT_EQ(proposal, "aes128gmac-aes256gcm16");
    EXPECT_EQ(GetESPAlgorithmCnt(3), 1);

    InitESPAlgorithms(4);
    use(sampleWith("      esp_proposal", "      # esp_proposal = aes128gmac\n      esp_proposal"));
    EXPECT_EQ(UpdateESPProposalKeyInfo(), 0);
    BuildESPAlgorithmKey(proposal, 99);
    EXPECT_EQ(proposal, "aes128gcm16-aes256gcm16");
    EXPECT_EQ(UpdateIKEProposalKeyInfo(), 1);
    EXPECT_EQ(SetIKEAlgorithmFlag("none", true, 10), 226);
    EXPECT_EQ(SetESPAlgorithmFlag("none", true, 4), -1);
}

}  // namespace
}  // namespace mgapi
