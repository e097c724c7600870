#pragma once

#include "game/crosspromo/GameInfo.h"
#include "game/crosspromo/View.h"
#include "game/crosspromo/utils/CrossBeeJson.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
class Event;
class Shape;
namespace net {
class PictureLoader;
}
} // namespace rt

namespace game::crosspromo {

/// The more-games screen's model: the list of other games the service sends, kept in a disk
/// cache so the screen can open at once at the next start, each game's picture downloaded once
/// and cached as a PNG, and never a game that is installed on the device.
///
/// The cache lives in "crossbeemoreApps" below the documents directory when it can be written,
/// else below private storage: "list_KEY.jsn" (a string file of the list keys joined by ","),
/// and per entry "CAMPAIGN/GAME/info.jsn" (a string file of its JSON record) and
/// "CAMPAIGN/GAME/ico.ibm" (its picture as PNG). Only ids of plain digits name directories.
class MoreGamesApp {
public:
    static constexpr const char* DIRECTORY = "crossbeemoreApps";
    static constexpr int ICON_LOADER_DELAY = 30;
    static constexpr const char* PROBE_FILE = "support.tss";

    using Click = std::function<void(const std::shared_ptr<GameInfo>&)>;

    /// Probes the documents directory, loads the cache (setting `CrossBee::moreGamesEnable`
    /// when it holds games), draws the view and starts the download tick. `installed` is the
    /// installed-games list, held so later additions count at once.
    MoreGamesApp(std::string key, Click click, std::shared_ptr<const std::vector<std::string>> installed);
    ~MoreGamesApp();
    MoreGamesApp(const MoreGamesApp&) = delete;
    MoreGamesApp& operator=(const MoreGamesApp&) = delete;

    /// Takes a list from the service: new games are appended, changed pictures downloaded
    /// again, and the cache saved when anything changed.
    void newGamesListFromServer(const MoreAppsList& list);
    /// The entry the view shows at `index`, or null.
    std::shared_ptr<GameInfo> getGameInfo(int index) const;
    /// Opens the screen on the stage of `clip` (nothing when it has none).
    void show(rt::DisplayObject& clip);
    /// Closes the screen; true when it was open (the closing hook has run then).
    bool hide();

    /// Runs when an open screen closes, whatever closed it.
    std::function<void()> onClosed;

    View& view() { return *_view; }
    /// The cache is in the documents directory.
    bool externalWrite() const { return _externalWrite; }
    /// The list keys in the order shown.
    const std::vector<std::string>& viewList() const { return _viewList; }
    /// The entry of a list key, or null.
    std::shared_ptr<GameInfo> entry(const std::string& listKey) const;
    /// Entries waiting for a picture download, in the order queued.
    std::size_t waitingForPictures() const { return _iconLoaderNeedArr.size(); }

private:
    struct Loading {
        std::shared_ptr<rt::net::PictureLoader> loader;
        std::shared_ptr<GameInfo> entry;
        bool fromDisk = false;
    };

    bool probe() const;
    std::optional<std::filesystem::path> cacheFile(std::string_view relative) const;
    std::optional<std::filesystem::path> entryFile(const std::string& listKey, std::string_view name) const;
    void loadCache();
    void saveCache(const std::vector<std::string>& keys);
    void writeRecord(const GameInfo& entry);
    void readPictureFromDisk(const std::shared_ptr<GameInfo>& entry);
    void queue(const std::shared_ptr<GameInfo>& entry);
    void download(const std::shared_ptr<GameInfo>& entry);
    Loading& loaderFor(const std::shared_ptr<GameInfo>& entry);
    void cancelLoad(const std::string& listKey);
    void pictureArrived(const std::string& listKey);
    void pictureFailed(const std::string& listKey);
    std::vector<std::string> withoutInstalled(const std::vector<std::string>& keys, bool report);
    bool isInstalled(const GameInfo& entry) const;
    void redraw();
    void __tick(rt::Event& event);

    std::string _crossbeeID;
    std::shared_ptr<const std::vector<std::string>> _installedGames;
    std::map<std::string, std::shared_ptr<GameInfo>> _dicList;
    std::vector<std::string> _viewList;
    bool _externalWrite = false;
    std::vector<std::shared_ptr<GameInfo>> _iconLoaderNeedArr;
    std::map<std::string, Loading> _iconLoaderLoadingNowDic;
    std::unique_ptr<View> _view;
    std::vector<std::string> m_shown; ///< the list last given to the view
    std::shared_ptr<rt::Shape> m_ticker;
};

} // namespace game::crosspromo
