#pragma once

#include "tests/support/LogCapture.h"

namespace rt::io::test {
using rt::testing::LogCapture;
} // namespace rt::io::test
