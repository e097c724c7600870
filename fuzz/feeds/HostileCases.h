#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fuzz {

/// A hostile input that was found (by hand or by a fuzz target) and what its parser must say
/// about it. Small reproducers are files in tests/fuzz/cases/<feed>/; large ones are made.
struct HostileCase {
    const char* feed;
    const char* name; ///< a file in tests/fuzz/cases/<feed>/, or the name of an input `make` makes
    std::vector<const char*> expected; ///< parts of lines the feed must report
    std::function<std::string()> make = nullptr;
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.feed << "/" << c.name; }
};

/// Every case, grouped by what was wrong.
const std::vector<HostileCase>& hostileCases();

/// The bytes of the case: its file, or what it makes.
std::string inputOf(const HostileCase& c);

/// The folder of the reproducer files.
const char* hostileCasesFolder();

} // namespace fuzz
