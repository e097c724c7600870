#pragma once

#include "runtime/io/StoreValue.h"

#include <functional>
#include <map>
#include <string>

namespace rt::io {

/// The keys and values of one store, in key order.
using StoreContents = std::map<std::string, StoreValue, std::less<>>;

} // namespace rt::io
