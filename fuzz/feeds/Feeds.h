#pragma once

#include "fuzz/feeds/Feed.h"

// The feeds, one per parser; each file of this folder holds those of one part of the game.
namespace fuzz {

// AssetFeeds.cpp: the art.
void feedSvg(Input input, FeedReport& report);      ///< an SVG file, loaded, measured and drawn
void feedPathData(Input input, FeedReport& report); ///< SVG path data and the other attribute syntax
void feedSymbol(Input input, FeedReport& report);   ///< a .sym file, checked and made into a clip

// StorageFeeds.cpp: what the game keeps on disk.
void feedSettings(Input input, FeedReport& report); ///< a settings file, as defaults and as an override
void feedStore(Input input, FeedReport& report);    ///< a store file
void feedRecords(Input input, FeedReport& report);  ///< string records (string files)

// TextFeeds.cpp: text fields.
void feedHtml(Input input, FeedReport& report); ///< HTML for a text field (the privacy page)
void feedCss(Input input, FeedReport& report);  ///< a style sheet

// MediaFeeds.cpp: pictures and sounds.
void feedPng(Input input, FeedReport& report);
void feedJpeg(Input input, FeedReport& report);
void feedWav(Input input, FeedReport& report);    ///< the header of a sound file
void feedRecipe(Input input, FeedReport& report); ///< a sound recipe

// GameFeeds.cpp: the game's own formats and the native bridge.
void feedLanguage(Input input, FeedReport& report); ///< a cross-promotion language file
void feedScript(Input input, FeedReport& report);   ///< a headless input script
void feedNotice(Input input, FeedReport& report);   ///< a notice of the cross-promotion bridge
void feedAnswers(Input input, FeedReport& report);  ///< a cross-promotion answer or cache record

} // namespace fuzz
