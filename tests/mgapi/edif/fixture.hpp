/*
 * Gives the tests of this folder a common start: the configuration directory is set to /tmp/ike
 * and the sample file is written there before a test body runs. Tests then replace the file with
 * use(), send words through request() and read the results from the file, the captured console or
 * the message.
 */
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "mgapi/common/src/edif/config_file.hpp"
#include "mgapi/common/src/edif/option_parser.hpp"
#include "mgapi/common/src/edif/requests.hpp"
#include "mgapi/core/config.hpp"
#include "tests/harness/mgapi/console_capture.hpp"
#include "tests/harness/system.hpp"

namespace mgapi {

/// A file in the layout that the library writes.
inline const std::string kSampleConfig = R"(auth-els
{
   load = 1
   disabled_remotes
   {
      remote_1
      {
            wwpn = 21:00:00:24:ff:00:00:0a
      }
      remote_3
      {
            # WWPN of remote port
            wwpn = 0021000024000003
            # wwpn_separator = .:-
      }
   }
   rekey_config
   {
      rekey_1
      {
            reauth_time = 86400
            # rekey_time = 28800
      }
      rekey_2
      {
            reauth_rekey_jitter = 1900
      }
   }
   shared_secret_config
   {
      shared_secret_1
      {
            shared_secret = 007 remote_rekey_(a=b);it's
      }
   }
   algorithm_config
   {
      esp_proposal = aes128gcm16-aes256gcm16
   }
}

)";

class Edif : public testing::Test {
protected:
    // The directory comes first, because use() writes to the path that is derived from it.
    Edif() {
        CoreSetEDiffConfigPath("/tmp/ike");
        use(kSampleConfig);
    }

    static void use(const std::string& content) { harness::PutFile(EdifConfigPath(), content); }
    static std::string file() { return harness::FileContent(EdifConfigPath()); }

    /// The sample with its first `from` replaced.
    static std::string sampleWith(const std::string& from, const std::string& to) {
        // The text must occur in the sample: otherwise find() gives npos and replace() throws
        // std::out_of_range.
        return std::string(kSampleConfig).replace(kSampleConfig.find(from), from.size(), to);
    }

    /// Checks and queues the words that follow "-ec", as the dispatcher does.
    int request(const std::vector<std::string>& w) {
        // Cleared so that the text of an earlier refusal is not taken for this one's.
        message.clear();
        // Takes three words, as in "--list rekey all", or four, as in "--set auth -load yes". Any
        // other count goes to the four-word form, which reads w[3], so fewer than three words must
        // not be passed.
        const int status = w.size() == 3 ? ParseEConfigParameters(w[0], w[1], w[2], message)
                                         : ParseEConfigParametersEx(w[0], w[1], w[2], w[3], message);
        // Refused words return here with the status of the check and do not reach the queue.
        if (status != 0) return status;
        return w.size() == 3 ? AddEConfigParametersList(w[0], w[1], w[2])
                             : AddEConfigParametersListEx(w[0], w[1], w[2], w[3]);
    }

    /// The IKE daemon's own parser judges the file. Its complaints go to standard error.
    static void expectDaemonAccepts() {
        // swanctl reads its settings when it starts, and --help then ends it, so no running daemon
        // is needed.
        const auto outcome =
            harness::Run({"env", "STRONGSWAN_CONF=" + EdifConfigPath(), "/usr/sbin/swanctl", "--help"});
        EXPECT_EQ(outcome.status, 0) << outcome.errors << file();
    }

    harness::ConsoleCapture console;
    std::string message;
};

}  // namespace mgapi
