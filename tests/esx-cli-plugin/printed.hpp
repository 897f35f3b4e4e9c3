#pragma once

#include <gtest/gtest.h>

#include <string>

namespace fcplugin {

/// What the action writes to standard output.
template <class Action>
std::string Printed(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

}  // namespace fcplugin
