#include "runtime/net/UrlEncoding.h"

#include "runtime/net/UrlRequest.h"

#include <gtest/gtest.h>

namespace rt::net {
namespace {

TEST(UrlEncodingTest, FormComponents) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {"*-._", "*-._"},
        {"two words", "two+words"},
        {"a&b=c", "a%26b%3Dc"},
        {"+%", "%2B%25"},
        {"~/?#", "%7E%2F%3F%23"},
        {"é", "%C3%A9"},
        {std::string("nul\0in", 6), "nul%00in"},
        {"\r\n", "%0D%0A"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(encodeFormComponent(text), encoded) << text;
}

TEST(UrlEncodingTest, FormKeepsOrderAndRepeats) {
    const FormVariable variables[] = {{"b", "2"}, {"a", "1"}, {"b", "3"}, {"empty", ""}};
    EXPECT_EQ(encodeForm(variables), "b=2&a=1&b=3&empty=");
}

TEST(UrlEncodingTest, Schemes) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://h/", "http"},
        {"HTTPS://h/", "https"},
        {"itms-apps://x", "itms-apps"},
        {"market:details", "market"},
        {"a+b.c-d:x", "a+b.c-d"},
        {"1http://h", ""},
        {"://h", ""},
        {"no scheme", ""},
        {"ht tp://h", ""},
        {"", ""},
    };
    for (const auto& [url, scheme] : cases)
        EXPECT_EQ(schemeOf(url), scheme) << url;
}

TEST(UrlEncodingTest, UrlsForLogLoseCredentialsQueryAndFragment) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://host/a/b?key=secret#top", "https://host/a/b"},
        {"http://user:pass@host:81/p", "http://host:81/p"},
        {"http://host?x=1", "http://host"},
        {"market://details?id=com.game", "market://details"},
        {"http://host/a\nInjected line", "http://host/a?Injected line"},
        {"not a url?q", "not a url"},
    };
    for (const auto& [url, logged] : cases)
        EXPECT_EQ(urlForLog(url), logged) << url;
    EXPECT_LE(urlForLog("http://host/" + std::string(5000, 'a')).size(), 210u);
}

TEST(UrlRequestTest, GetVariablesAreAppendedToTheUrl) {
    struct Case {
        std::string url;
        std::string effective;
    };
    const Case cases[] = {
        {"http://h/p", "http://h/p?a=1&b=x+y"},      {"http://h/p?r=route", "http://h/p?r=route&a=1&b=x+y"},
        {"http://h/p?", "http://h/p?a=1&b=x+y"},     {"http://h/p?r=1&", "http://h/p?r=1&a=1&b=x+y"},
        {"http://h/p#frag", "http://h/p?a=1&b=x+y"},
    };
    for (const auto& c : cases) {
        UrlRequest request(c.url);
        request.addVariable("a", "1").addVariable("b", "x y");
        EXPECT_EQ(request.effectiveUrl(), c.effective) << c.url;
        EXPECT_EQ(request.body(), "");
    }
}

TEST(UrlRequestTest, PostKeepsTheUrlAndEncodesTheBody) {
    UrlRequest request("http://h/p?r=sendData/click", HttpMethod::Post);
    request.addVariable("id_game", "12").addVariable("device_id", "a b");
    EXPECT_EQ(request.effectiveUrl(), "http://h/p?r=sendData/click");
    EXPECT_EQ(request.body(), "id_game=12&device_id=a+b");
}

TEST(UrlRequestTest, UrlWithoutVariablesIsUntouched) {
    // The service's own queries are written unencoded and must go out as written.
    const UrlRequest request("http://h/index.php?r=getAuth/index&key=k&installed_games=a,b");
    EXPECT_EQ(request.effectiveUrl(), request.url);
}

} // namespace
} // namespace rt::net
