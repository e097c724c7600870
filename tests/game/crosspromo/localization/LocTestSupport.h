#pragma once

#include "runtime/core/Application.h"
#include "runtime/io/Places.h"
#include "runtime/io/StoreRegistry.h"
#include "tests/runtime/io/LogCapture.h"
#include "tests/runtime/io/TestDirectory.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace game::crosspromo::test {

/// Real stores in a fresh data directory, a device language to set, and the log captured.
class LocFixture : public ::testing::Test {
protected:
    rt::io::test::TestDirectory dir;
    rt::io::Places places = rt::io::Places::belowDataDirectory(dir.path());
    std::shared_ptr<rt::io::StoreRegistry> stores = std::make_shared<rt::io::StoreRegistry>(places);
    rt::io::test::LogCapture log;

    void TearDown() override { rt::Application::instance().setDevice({}); }

    static void deviceLanguage(const std::string& code) {
        rt::DeviceFacts facts;
        facts.languageCode = code;
        rt::Application::instance().setDevice(facts);
    }

    /// Puts `code` where the localiser keeps the language chosen last.
    void storeChoice(const std::string& code) {
        stores->open("localization")->set("loc", rt::io::StoreValue::fromText(code));
    }

    std::optional<std::string> storedChoice() {
        auto value = stores->open("localization")->get("loc");
        if (!value || !value->asText())
            return std::nullopt;
        return *value->asText();
    }
};

} // namespace game::crosspromo::test
