/*
 * Runs fuzz bytes through the picture decoders, the sound header reader and the recipe parser, and
 * reports a short summary or the parser's own error text.
 */
#include "fuzz/feeds/Feeds.h"
#include "runtime/audio/WavHeader.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/render/pictures/PngCodec.h"
#include "tools/soundgen/RecipeParser.h"

#include <sstream>

namespace fuzz {

namespace {

// An undecodable picture adds no line, so an empty report is a normal result for the two picture
// feeds.
void reportPicture(const std::optional<rt::BitmapData>& picture, FeedReport& report) {
    if (picture)
        report.add("a picture of " + std::to_string(picture->width()) + " x " +
                   std::to_string(picture->height()));
}

} // namespace

void feedPng(Input input, FeedReport& report) {
    reportPicture(rt::pictures::decodePng(input), report);
}

void feedJpeg(Input input, FeedReport& report) {
    reportPicture(rt::pictures::decodeJpeg(input), report);
}

void feedWav(Input input, FeedReport& report) {
    // The header reader wants a stream and the total size separately, so the bytes are copied into
    // a binary string stream.
    std::istringstream in(std::string(textOf(input)), std::ios::binary);
    const auto header = rt::WavHeader::read(in, input.size());
    if (!header.format) {
        report.add("not a sound: " + header.error);
        return;
    }
    report.add("a sound of " + std::to_string(header.format->lengthMs()) + " ms");
}

void feedRecipe(Input input, FeedReport& report) {
    const auto parsed = rt::soundgen::RecipeParser::parseText(textOf(input), "input.sound", "input");
    report.add(parsed.recipe ? "a recipe" : parsed.error);
}

} // namespace fuzz
