#pragma once

#include <string>

#include "support/text.hpp"
#include "tests/harness/plugin.hpp"

namespace harness {

/// The first port of the "single" host.
inline const std::string kFirstPort = "FC_21-00-02-C0-4A-55-66-70";

/// One node under `port`, asked about one port.
struct PortNode {
    std::string name;
    std::string port = kFirstPort;

    Words words(const char* verb, std::string_view options = "") const {
        Words all{"-t", "port", "-s", name, verb, port};
        for (const std::string_view word : support::Tokens(options)) all.emplace_back(word);
        return all;
    }

    /// `options` is split at blanks.
    Structure operator()(const char* verb, std::string_view options = "") const {
        return PluginResult(words(verb, options));
    }
};

}  // namespace harness
