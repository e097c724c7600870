/*
 * Feeds settings, store files and string records to their readers and reports what was understood.
 * Stores and records are also written back: a store must decode to equal contents, and a record
 * must give the very bytes it was read from. A mismatch ends in broken(), since it is a fault
 * whatever the input was.
 */
#include "fuzz/feeds/Feeds.h"
#include "runtime/io/Files.h"
#include "runtime/io/RecordReader.h"
#include "runtime/io/RecordWriter.h"
#include "runtime/io/StoreCodec.h"
#include "runtime/settings/Settings.h"

#include <algorithm>

namespace fuzz {

namespace {

/// The game's own defaults, read once.
const std::optional<rt::Settings>& projectDefaults() {
    // The lambda runs on the first call, so the file is read once; a failed read is kept too, as
    // an empty optional.
    static const std::optional<rt::Settings> defaults = [] {
        const auto file = rt::io::Files::readBytes(SUDSWORTH_SETTINGS_FILE);
        if (!file.ok())
            return std::optional<rt::Settings>();
        return rt::Settings::loadDefaultsText(textOf(file.bytes), "settings.json");
    }();
    return defaults;
}

} // namespace

void feedSettings(Input input, FeedReport& report) {
    if (const auto asDefaults = rt::Settings::loadDefaultsText(textOf(input), "input.json"))
        asDefaults->describe();
    if (!projectDefaults())
        broken("the project's settings file does not load");
    // A copy, so that what one input overrides does not carry over into the next one.
    rt::Settings settings = *projectDefaults();
    if (settings.mergeText(textOf(input), "override.json"))
        report.add("merged");
    settings.describe();
}

void feedStore(Input input, FeedReport& report) {
    const rt::io::StoreDecode decoded = rt::io::StoreCodec::decode(input);
    if (!decoded.contents) {
        report.add("not a store: " + decoded.problem);
        return;
    }
    report.add("a store of " + std::to_string(decoded.contents->size()) + " keys");
    // What was read is written back as the same store.
    const rt::io::Bytes written = rt::io::StoreCodec::encode(*decoded.contents);
    const rt::io::StoreDecode again = rt::io::StoreCodec::decode(written);
    if (!again.contents || *again.contents != *decoded.contents)
        broken("a store read back differs from the one written");
}

void feedRecords(Input input, FeedReport& report) {
    rt::io::RecordReader reader(input);
    int count = 0;
    while (reader.remaining() > 0) {
        // Kept to check that a failed read leaves the position alone, and to find the source bytes
        // of a good one.
        const std::size_t start = reader.position();
        const auto text = reader.readString();
        if (!text) {
            report.add(reader.problem() == rt::io::RecordProblem::BadText ? "not UTF-8" : "cut short");
            if (reader.position() != start)
                broken("a failed read moved the position");
            break;
        }
        ++count;
        // The record written again is the bytes it was read from.
        rt::io::RecordWriter writer;
        // The four-iterator form of equal also compares lengths, so a record that grew or shrank
        // is caught.
        if (!writer.writeString(*text) ||
            !std::equal(writer.bytes().begin(), writer.bytes().end(), input.begin() + std::ptrdiff_t(start),
                        input.begin() + std::ptrdiff_t(reader.position())))
            broken("a string record written again differs");
    }
    // After a failed string this takes the rest of the input; after a full read it asks for zero
    // bytes, which must succeed too.
    if (!reader.readBytes(reader.remaining()))
        broken("the bytes left cannot be read");
    report.add(std::to_string(count) + " records");
}

} // namespace fuzz
