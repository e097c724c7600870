/*
 * Keeps a list of promoted games in step between the disk cache, the latest answer of the service
 * and the view that draws it. Entries live in a map by list key, _viewList holds their order, and
 * redraw() takes installed games out before the view gets that order. A picture that is missing or
 * out of date puts its entry in a queue, which a frame tick counts down and downloads from. Disk
 * pictures and downloads go through the same loader and end in pictureArrived() or
 * pictureFailed(), which tell them apart by the fromDisk flag.
 */
#include "game/crosspromo/MoreGamesApp.h"

#include "game/crosspromo/CrossBee.h"
#include "game/crosspromo/utils/ServicePictures.h"
#include "runtime/core/BitmapData.h"
#include "runtime/core/Log.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Files.h"
#include "runtime/io/LogText.h"
#include "runtime/io/Storage.h"
#include "runtime/io/StringFile.h"
#include "runtime/net/PictureLoader.h"
#include "runtime/render/pictures/PngCodec.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace game::crosspromo {

namespace {

// An empty text gives no parts. An empty part between two separators is kept, but a separator at
// the very end adds none: "3_7,3_9," gives two parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The reverse of split(): "3_7" and "3_9" become "3_7,3_9". No keys give an empty text, which
// loadCache() treats as no list.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : ",") + p;
    return out;
}

// Tests each half of a list key before it becomes a directory name. A minus sign fails, so a game
// with id -1 gets no place in the cache.
bool isPlainDigits(std::string_view text) {
    return !text.empty() && text.size() <= 12 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Dots, slashes and an empty text fail, so the text can only add to a file name and not lead to
// another directory.
bool isPlainName(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

template <class T>
bool contains(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

MoreGamesApp::MoreGamesApp(std::string key, Click click,
                           std::shared_ptr<const std::vector<std::string>> installed)
    : _crossbeeID(std::move(key)), _installedGames(std::move(installed)) {
    // isInstalled() dereferences this list without a test, so a null one is replaced by an empty
    // one.
    if (!_installedGames)
        _installedGames = std::make_shared<const std::vector<std::string>>();
    // The view has to exist before loadCache(), which ends in redraw(). The lambda looks at
    // onClosed when the screen closes, so a hook set after construction still runs.
    _view = std::make_unique<View>(*this, std::move(click), [this] {
        if (onClosed)
            onClosed();
    });
    // cacheFile() picks its root by this flag, so it is settled before the first cache read.
    _externalWrite = probe();
    loadCache();
    m_ticker = std::make_shared<rt::Shape>();
    m_ticker->addEventListener(rt::Event::ENTER_FRAME, this, &MoreGamesApp::__tick);
}

// The loaders' listeners capture this object, so loads still under way are closed before it goes.
MoreGamesApp::~MoreGamesApp() {
    m_ticker->removeEventListener(rt::Event::ENTER_FRAME, this, &MoreGamesApp::__tick);
    for (auto& [key, loading] : _iconLoaderLoadingNowDic)
        loading.loader->close();
}

// Tries the directory by writing an empty file there. A path that does not resolve counts as not
// writable.
bool MoreGamesApp::probe() const {
    const auto probeFile = rt::io::Storage::instance().places().resolve(
        rt::io::Place::Documents, std::string(DIRECTORY) + "/" + PROBE_FILE);
    return probeFile && rt::io::Files::writeBytes(*probeFile, {});
}

std::optional<std::filesystem::path> MoreGamesApp::cacheFile(std::string_view relative) const {
    const rt::io::Place place = _externalWrite ? rt::io::Place::Documents : rt::io::Place::PrivateStorage;
    return rt::io::Storage::instance().places().resolve(place,
                                                        std::string(DIRECTORY) + "/" + std::string(relative));
}

// Cuts at the first underscore: "12_345" with "info.jsn" becomes "12/345/info.jsn" below the cache
// directory. A second underscore falls into the right half and fails the digit test. Callers get
// no path then and go on without a file.
std::optional<std::filesystem::path> MoreGamesApp::entryFile(const std::string& listKey,
                                                             std::string_view name) const {
    const auto cut = listKey.find('_');
    if (cut == std::string::npos || !isPlainDigits(listKey.substr(0, cut)) ||
        !isPlainDigits(listKey.substr(cut + 1)))
        return std::nullopt;
    return cacheFile(listKey.substr(0, cut) + "/" + listKey.substr(cut + 1) + "/" + std::string(name));
}

void MoreGamesApp::loadCache() {
    const auto listFile = isPlainName(_crossbeeID) ? cacheFile("list_" + _crossbeeID + ".jsn") : std::nullopt;
    const auto list = listFile ? rt::io::StringFile::read(*listFile) : rt::io::StringFileRead{};
    if (list.ok() && !list.text.empty()) {
        for (const std::string& key : split(list.text, ',')) {
            const auto infoFile = entryFile(key, "info.jsn");
            // A key already in _dicList is a repeat within the list file; taking it again would
            // show the game twice.
            if (!infoFile || _dicList.count(key)) {
                rt::Log::write("[CrossBee] the cached list key \"" + rt::io::printableForLog(key, 40) +
                               "\" is skipped");
                continue;
            }
            const auto record = rt::io::StringFile::read(*infoFile);
            if (!record.ok() || record.text.empty())
                continue;
            auto parsed = readGameInfoRecord(record.text);
            // Later steps rebuild the key from the entry with listKey(), so a record filed under
            // another key would have its picture read and written in the wrong directory.
            if (!parsed || parsed->listKey() != key) {
                rt::Log::write("[CrossBee] the cached entry " + key + " is not readable; it is skipped");
                continue;
            }
            auto entry = std::make_shared<GameInfo>(std::move(*parsed));
            _dicList[key] = entry;
            _viewList.push_back(key);
            // The record carries the flag from the last run: set, the picture should be on disk;
            // clear, it was still waiting and queues again.
            if (entry->icon_loaded)
                readPictureFromDisk(entry);
            else
                queue(entry);
        }
    }
    CrossBee::moreGamesEnable = !_viewList.empty();
    redraw();
}

// Merges by list key. Known games with no news keep their entry and picture, while a new date or
// badge state replaces the whole entry. Entries the service no longer names leave the saved list
// but stay in memory, so they remain on screen until the next start.
void MoreGamesApp::newGamesListFromServer(const MoreAppsList& list) {
    bool changed = false;
    std::vector<std::string> newKeys;
    // The announced total and the real length both limit the loop: a total of 5 with 3 games gives
    // 3. A negative total is raised to 0 first, as the unsigned conversion would make it huge.
    const std::size_t count = std::min(std::size_t(std::max(list.total, 0)), list.games.size());
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = std::make_shared<GameInfo>(list.games[i]);
        const std::string key = entry->listKey();
        if (contains(newKeys, key))
            continue; // the same game twice: the first one counts
        newKeys.push_back(key);
        const auto known = _dicList.find(key);
        if (known == _dicList.end()) {
            changed = true;
            _dicList[key] = entry;
            // Assumes a picture left on disk by an earlier run; readPictureFromDisk() clears the
            // flag and queues the entry when there is none.
            entry->icon_loaded = true;
            readPictureFromDisk(entry);
        } else if (isNewerPictureDate(entry->icon_last_update, known->second->icon_last_update) ||
                   entry->featured != known->second->featured) {
            changed = true;
            // Loads are filed by key, so the old entry's load has to go, or its picture would
            // arrive under the key of the new one. The queue holds pointers, so the old entry is
            // taken out there as well.
            cancelLoad(key);
            std::erase(_iconLoaderNeedArr, known->second);
            known->second = entry;
            queue(entry);
        }
    }
    // A known game missing from the new list counts as a change too, so that the saved list drops
    // it.
    for (const auto& [key, entry] : _dicList) {
        if (!contains(newKeys, key))
            changed = true;
    }
    if (changed)
        saveCache(newKeys);
    for (const auto& key : newKeys) {
        if (!contains(_viewList, key))
            _viewList.push_back(key);
    }
    redraw();
}

// Writes the records before the list that names them. Installed games are left out quietly here;
// redraw() reports them.
void MoreGamesApp::saveCache(const std::vector<std::string>& keys) {
    const auto saved = withoutInstalled(keys, false);
    std::vector<std::string> written;
    for (const auto& key : saved) {
        if (!entryFile(key, "info.jsn"))
            continue; // ids that cannot name a directory stay out of the cache
        // withoutInstalled() keeps only keys found in _dicList, so this lookup cannot insert a
        // null entry.
        writeRecord(*_dicList[key]);
        written.push_back(key);
    }
    if (const auto listFile =
            isPlainName(_crossbeeID) ? cacheFile("list_" + _crossbeeID + ".jsn") : std::nullopt)
        (void)rt::io::StringFile::write(*listFile, joined(written));
}

void MoreGamesApp::writeRecord(const GameInfo& entry) {
    if (const auto file = entryFile(entry.listKey(), "info.jsn"))
        (void)rt::io::StringFile::write(*file, writeGameInfoRecord(entry));
}

bool MoreGamesApp::isInstalled(const GameInfo& entry) const {
    return contains(*_installedGames, entry.key);
}

// Keeps the order of the keys and also drops those without an entry, so callers may look up what
// is left without a test.
std::vector<std::string> MoreGamesApp::withoutInstalled(const std::vector<std::string>& keys, bool report) {
    std::vector<std::string> kept;
    for (const auto& key : keys) {
        const auto it = _dicList.find(key);
        if (it == _dicList.end())
            continue;
        if (isInstalled(*it->second)) {
            if (report)
                CrossBee::debug(" [ALREADY INSTALLED]:" + it->second->title);
            continue;
        }
        kept.push_back(key);
    }
    return kept;
}

// Checks the installed list afresh each time, and a game found there leaves _viewList itself, not
// just the drawing. m_shown is set before the view draws, because the rows call back into
// getGameInfo(), which reads it.
void MoreGamesApp::redraw() {
    _viewList = withoutInstalled(_viewList, true);
    m_shown = _viewList;
    _view->redraw(m_shown);
}

std::shared_ptr<GameInfo> MoreGamesApp::getGameInfo(int index) const {
    if (index < 0 || std::size_t(index) >= m_shown.size())
        return nullptr;
    return entry(m_shown[std::size_t(index)]);
}

std::shared_ptr<GameInfo> MoreGamesApp::entry(const std::string& listKey) const {
    const auto it = _dicList.find(listKey);
    return it == _dicList.end() ? nullptr : it->second;
}

void MoreGamesApp::show(rt::DisplayObject& clip) {
    if (rt::Stage* stage = clip.stage())
        _view->show(*stage);
}

// View::setVisible() does not run the closing callback, so the hook is called here; the close
// button reaches it through the lambda given to the view.
bool MoreGamesApp::hide() {
    if (!_view->visible())
        return false;
    _view->setVisible(false);
    if (onClosed)
        onClosed();
    return true;
}

// One loader per list key, made on first use and reused for retries, so the listeners are added
// once. They capture the key rather than the entry, and the entry is renewed on each call. The
// reference holds until the key is erased from the map.
MoreGamesApp::Loading& MoreGamesApp::loaderFor(const std::shared_ptr<GameInfo>& entry) {
    const std::string key = entry->listKey();
    auto& loading = _iconLoaderLoadingNowDic[key];
    if (!loading.loader) {
        loading.loader = makeServicePictureLoader();
        loading.loader->addEventListener(rt::Event::COMPLETE,
                                         [this, key](rt::Event&) { pictureArrived(key); });
        loading.loader->addEventListener(rt::ErrorEvent::IO_ERROR,
                                         [this, key](rt::Event&) { pictureFailed(key); });
    }
    loading.entry = entry;
    return loading;
}

// With the map entry gone, a late event for this key finds nothing in pictureArrived() or
// pictureFailed() and is ignored.
void MoreGamesApp::cancelLoad(const std::string& listKey) {
    const auto it = _iconLoaderLoadingNowDic.find(listKey);
    if (it == _iconLoaderLoadingNowDic.end())
        return;
    it->second.loader->close();
    _iconLoaderLoadingNowDic.erase(it);
}

void MoreGamesApp::readPictureFromDisk(const std::shared_ptr<GameInfo>& entry) {
    const auto file = entryFile(entry->listKey(), "ico.ibm");
    const auto read = file ? rt::io::Files::readBytes(*file, kMaxPictureBytes) : rt::io::FileRead{};
    // A missing, unreadable or empty file turns into a download. The flag is cleared first, since
    // queue() turns away entries marked as loaded.
    if (!read.ok() || read.bytes.empty()) {
        entry->icon_loaded = false;
        queue(entry);
        return;
    }
    Loading& loading = loaderFor(entry);
    loading.fromDisk = true;
    loading.loader->loadBytes(std::vector<std::uint8_t>(read.bytes.begin(), read.bytes.end()));
}

void MoreGamesApp::queue(const std::shared_ptr<GameInfo>& entry) {
    if (entry->icon_loaded || contains(_iconLoaderNeedArr, entry))
        return;
    _iconLoaderNeedArr.push_back(entry);
    // Spreads the first attempts: with a delay of 30 the first entry in the queue waits 30 ticks,
    // the second 45, the third 60.
    entry->icon_load_timer = int((1 + _iconLoaderNeedArr.size()) * ICON_LOADER_DELAY * 0.5);
}

// Runs backwards so that erasing an entry does not shift those still to be visited. The wait grows
// with each attempt, 30 ticks after the first and 60 after the second. An entry stays queued while
// its download runs, so one still unanswered when the timer ends is requested again.
void MoreGamesApp::__tick(rt::Event&) {
    for (std::size_t i = _iconLoaderNeedArr.size(); i-- > 0;) {
        auto entry = _iconLoaderNeedArr[i];
        if (entry->icon_loaded) {
            _iconLoaderNeedArr.erase(_iconLoaderNeedArr.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (--entry->icon_load_timer <= 0) {
            ++entry->icon_load_try;
            entry->icon_load_timer = entry->icon_load_try * ICON_LOADER_DELAY;
            download(entry);
        }
    }
}

void MoreGamesApp::download(const std::shared_ptr<GameInfo>& entry) {
    Loading& loading = loaderFor(entry);
    loading.fromDisk = false;
    rt::net::UrlRequest request(entry->icon_url);
    request.maxAnswerBytes = kMaxPictureBytes;
    loading.loader->load(request);
}

// The map entry is erased before anything else happens, so the next load of this key starts with a
// fresh loader. A disk picture just needs drawing; a downloaded one also leaves the queue and is
// saved.
void MoreGamesApp::pictureArrived(const std::string& listKey) {
    const auto it = _iconLoaderLoadingNowDic.find(listKey);
    if (it == _iconLoaderLoadingNowDic.end())
        return;
    const Loading loading = it->second; // the loader lives on while its event is delivered
    _iconLoaderLoadingNowDic.erase(it);
    const auto& entry = loading.entry;
    const auto picture = loading.loader->bitmap();
    if (loading.fromDisk) {
        entry->icon_bmp = picture;
        redraw();
        return;
    }
    std::erase(_iconLoaderNeedArr, entry);
    // The entry already has its picture, so a second answer neither replaces it nor writes the
    // files again.
    if (entry->icon_loaded)
        return;
    entry->icon_loaded = true;
    entry->icon_bmp = picture;
    // The picture first, then the record that says it is there.
    if (const auto file = entryFile(listKey, "ico.ibm"))
        (void)rt::io::Files::writeBytes(*file, rt::pictures::encodePng(*picture));
    writeRecord(*entry);
    redraw();
}

void MoreGamesApp::pictureFailed(const std::string& listKey) {
    const auto it = _iconLoaderLoadingNowDic.find(listKey);
    if (it == _iconLoaderLoadingNowDic.end())
        return;
    // The loader stays in the map, and download() reuses it after clearing fromDisk.
    if (it->second.fromDisk) {
        // Not a picture on disk: fetch it again.
        const auto entry = it->second.entry;
        entry->icon_loaded = false;
        queue(entry);
    }
    // A failed download stays waiting; its next attempt comes later.
}

} // namespace game::crosspromo
