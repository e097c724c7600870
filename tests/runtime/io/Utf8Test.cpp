#include "runtime/io/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace rt::io {
namespace {

struct Utf8Case {
    const char* what;
    std::string bytes;
    bool valid;
};

TEST(Utf8Test, AcceptsWellFormedAndRejectsMalformedSequences) {
    const Utf8Case cases[] = {
        {"empty", "", true},
        {"ascii", "SCROE 200", true},
        {"embedded NUL is a valid code point", std::string("a\0b", 3), true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x9A\x97", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation byte", "\x80", false},
        {"lead byte at the end", "abc\xC3", false},
        {"three-byte form cut short", "\xE2\x82", false},
        {"continuation replaced by ascii",
         "\xE2\x82"
         "A",
         false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte NUL", "\xE0\x80\x80", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"surrogate half", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"0xFF never appears", "\xFF", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.what;
    }
}

} // namespace
} // namespace rt::io
