#pragma once

#include "tests/support/LogCapture.h"

namespace rt::test {
using rt::testing::LogCapture;
} // namespace rt::test
