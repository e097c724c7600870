/*
 * Stores one number through the shared save object, then checks both what the object gives back
 * and what is in the store file on disk. The tests all go through one singleton, and useStores
 * swaps the storage beneath it: a new registry over the same folder for a second run, or null for
 * no storage at all.
 */
#include "game/webgame/common/ShareObjectManager.h"

#include "game/webgame/type/SaveType.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using ShareObjectManagerTest = testing::GameTest;
using rt::io::StoreValue;

TEST_F(ShareObjectManagerTest, WritesAreOnDiskAtOnceAndAbsentKeysReadAsNone) {
    auto& saves = ShareObjectManager::getInstance();
    EXPECT_EQ(saves.GAME_NAME, "sudsworth");
    EXPECT_FALSE(saves.getShareData(SaveType::SCROE));
    EXPECT_FALSE(goldOnDisk());

    EXPECT_TRUE(saves.setShareData(SaveType::SCROE, StoreValue::fromNumber(300)));
    EXPECT_EQ(goldOnDisk(), StoreValue::fromNumber(300));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "stores" / "sudsworth.json"));
    EXPECT_EQ(saves.getShareData(SaveType::SCROE)->toText(), "300");
}

TEST_F(ShareObjectManagerTest, ALaterRunReadsWhatAnEarlierRunSaved) {
    ShareObjectManager::getInstance().setShareData(SaveType::SCROE, StoreValue::fromNumber(1200));
    // A registry built anew over the same folder plays the next start of the game, so 1200 has to
    // come back from the earlier save.
    ShareObjectManager::getInstance().useStores(std::make_shared<rt::io::StoreRegistry>(dataDir / "stores"));
    EXPECT_EQ(ShareObjectManager::getInstance().getShareData(SaveType::SCROE), StoreValue::fromNumber(1200));
}

TEST_F(ShareObjectManagerTest, WithoutStoresNothingIsReadOrSavedAndItIsLogged) {
    ShareObjectManager::getInstance().useStores(nullptr);
    EXPECT_FALSE(ShareObjectManager::getInstance().setShareData(SaveType::SCROE, StoreValue::fromNumber(1)));
    EXPECT_FALSE(ShareObjectManager::getInstance().getShareData(SaveType::SCROE));
    EXPECT_TRUE(log.contains("[ShareObjectManager] no stores"));
}

} // namespace
} // namespace game
