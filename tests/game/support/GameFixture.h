#pragma once

#include "game/webgame/DataVo.h"
#include "game/webgame/common/CursorManager.h"
#include "game/webgame/common/ItemConter.h"
#include "game/webgame/common/ShareObjectManager.h"
#include "game/webgame/interfaces/ISoundPlayer.h"
#include "game/webgame/utils/TextSetter.h"
#include "runtime/core/MovieClip.h"
#include "runtime/io/StoreRegistry.h"
#include "tests/runtime/io/TestDirectory.h"
#include "tests/support/RuntimeFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {

/// Stands in for the sound controller: remembers every sound asked for.
class FakeSound : public ISoundPlayer {
public:
    void playSound(const std::string& name, int loop) override { plays.emplace_back(name, loop); }
    /// How often `name` was played with `loop` repeats.
    int count(const std::string& name, int loop = 1) const {
        return int(std::count(plays.begin(), plays.end(), std::pair<std::string, int>(name, loop)));
    }
    std::vector<std::pair<std::string, int>> plays;
};

/// Stands in for a text field drawn in the editor.
class FakeTextField : public rt::MovieClip {
public:
    std::string text;
};

/// A fresh runtime, save store in a temporary data directory, a fake sound controller and
/// fake text fields, and a library with a 100-wide "square", a "Button" clip of 3 frames
/// made of it and "TextField".
class GameTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<FakeSound> sound = std::make_shared<FakeSound>();
    rt::io::test::TestDirectory dataDir;
    std::shared_ptr<rt::io::StoreRegistry> stores;

    void SetUp() override {
        ISoundPlayer::install(sound);
        TextSetter::install([](rt::DisplayObject& field, const std::string& text) {
            auto* fake = dynamic_cast<FakeTextField*>(&field);
            if (fake)
                fake->text = text;
            return fake != nullptr;
        });
        stores = std::make_shared<rt::io::StoreRegistry>(dataDir / "stores");
        ShareObjectManager::getInstance().useStores(stores);
        DataVo::petNo = 2;
        DataVo::carColorIndex = 1;
        DataVo::data.clear();
        CursorManager::getInstance().clearAllDynamic();
        CursorManager::getInstance().addHandsItem(nullptr);

        library().addShape("square", squareArt(100));
        library().addClip("Button", timeline(3, {layer({span("square", "", 1, 3)})}));
        library().registerClass<FakeTextField>("TextField");
    }

    void TearDown() override {
        ISoundPlayer::install(nullptr);
        TextSetter::install({});
        ShareObjectManager::getInstance().useStores(nullptr);
        auto items = ItemConter::getHander();
        items->remove();
        if (items->parent())
            items->parent()->removeChild(items.get());
    }

    static rt::Layer layer(std::vector<rt::Span> spans) {
        rt::Layer l;
        l.spans = std::move(spans);
        return l;
    }
    static std::shared_ptr<rt::Timeline> timeline(int frames, std::vector<rt::Layer> layers,
                                                  std::vector<rt::FrameLabel> labels = {}) {
        auto t = std::make_shared<rt::Timeline>();
        t->totalFrames = frames;
        t->layers = std::move(layers);
        t->labels = std::move(labels);
        return t;
    }

    /// The saved gold as a fresh process would read it from the data directory.
    std::optional<rt::io::StoreValue> goldOnDisk() {
        rt::io::StoreRegistry fresh(dataDir / "stores");
        const auto store = fresh.open("sudsworth");
        return store ? store->get("SCROE") : std::nullopt;
    }

    /// A press and release at the centre of `object`.
    void clickOn(const rt::DisplayObject& object) {
        const auto bounds = object.getBounds(nullptr);
        const rt::Point centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
        stage().pointerMove(centre);
        stage().pointerDown(centre);
        stage().pointerUp(centre);
    }
};

} // namespace game::testing
