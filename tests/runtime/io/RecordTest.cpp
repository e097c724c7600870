/*
 * Pins the byte layout that RecordWriter produces and RecordReader accepts: a string is a two-byte
 * big-endian byte count followed by that many bytes of UTF-8, while raw bytes carry no length.
 * Round trips feed the writer's output to a reader, and handmade byte sequences cover broken
 * input. A failed write adds nothing and a failed read does not move the position, so the caller
 * can go on from the same place.
 */
#include "TestDirectory.h"
#include "runtime/io/RecordReader.h"
#include "runtime/io/RecordWriter.h"

#include <gtest/gtest.h>

namespace rt::io {
namespace {

using test::asBytes;

TEST(RecordTest, StringRecordsRoundTripAtTheirLimits) {
    // 255 and 256 lie on either side of the carry into the high byte: their prefixes are 00 FF and
    // 01 00.
    for (const std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(255), std::size_t(256),
                                     RecordWriter::kMaxStringBytes}) {
        const std::string text(length, 'q');
        RecordWriter writer;
        ASSERT_TRUE(writer.writeString(text)) << length;
        ASSERT_EQ(writer.bytes().size(), length + 2);
        EXPECT_EQ(writer.bytes()[0], length >> 8);
        EXPECT_EQ(writer.bytes()[1], length & 0xFF);

        RecordReader reader(writer.bytes());
        EXPECT_EQ(reader.readString(), text) << length;
        EXPECT_EQ(reader.remaining(), 0u);
    }
}

TEST(RecordTest, TheLengthIsABigEndianByteCount) {
    RecordWriter writer;
    // One character but three bytes in UTF-8, so the prefix must be 3 and not 1.
    ASSERT_TRUE(writer.writeString("€"));
    EXPECT_EQ(writer.bytes(), (Bytes{0x00, 0x03, 0xE2, 0x82, 0xAC}));

    const Bytes foreign = {0x01, 0x02, 0x01, 0x02};
    RecordReader reader(foreign);
    EXPECT_EQ(reader.readString(), std::nullopt) << "0x0102 = 258 bytes, not 513";
}

TEST(RecordTest, TextsThatDoNotFitARecordAreRefusedWhole) {
    RecordWriter writer;
    ASSERT_TRUE(writer.writeString("kept"));
    EXPECT_FALSE(writer.writeString(std::string(RecordWriter::kMaxStringBytes + 1, 'x')));
    EXPECT_FALSE(writer.writeString("bad \xC3"));
    // "kept" takes 2 + 4 = 6 bytes, and neither the overlong text nor the one ending in a lone
    // lead byte may add even a length prefix.
    EXPECT_EQ(writer.bytes().size(), 6u) << "nothing of a refused text is written";
}

TEST(RecordTest, ShortOrBrokenRecordsCannotBeRead) {
    struct Case {
        const char* what;
        Bytes bytes;
        RecordProblem problem;
    };
    // Truncated means that the bytes end before the length or the body is complete; BadText means
    // that the body is there but is not UTF-8. In the last case the length 2 covers only E2 82, so
    // the AC behind it must not be used to complete the character.
    const Case cases[] = {
        {"no bytes", {}, RecordProblem::Truncated},
        {"half a length", {0x00}, RecordProblem::Truncated},
        {"one byte short", {0x00, 0x03, 'a', 'b'}, RecordProblem::Truncated},
        {"length 65535, body missing", {0xFF, 0xFF, 'a'}, RecordProblem::Truncated},
        {"not UTF-8", {0x00, 0x02, 0xC3, 0x28}, RecordProblem::BadText},
        {"cut inside a character", {0x00, 0x02, 0xE2, 0x82, 0xAC}, RecordProblem::BadText},
    };
    for (const auto& c : cases) {
        RecordReader reader(c.bytes);
        EXPECT_EQ(reader.readString(), std::nullopt) << c.what;
        EXPECT_EQ(reader.problem(), c.problem) << c.what;
        EXPECT_EQ(reader.position(), 0u) << c.what;
    }
}

TEST(RecordTest, RecordsAndRawBytesFollowEachOther) {
    RecordWriter writer;
    ASSERT_TRUE(writer.writeString("K1,K2"));
    writer.writeBytes(Bytes{0x89, 'P', 'N', 'G'});
    ASSERT_TRUE(writer.writeString(""));
    const Bytes bytes = writer.take();
    // take() hands over the bytes and leaves the writer empty.
    EXPECT_TRUE(writer.bytes().empty());

    RecordReader reader(bytes);
    EXPECT_EQ(reader.readString(), "K1,K2");
    // The first record took 2 + 5 = 7 of 13 bytes. Asking for 7 of the remaining 6 returns
    // nothing, not a shorter piece, and the position stays at 7 so that the next read still finds
    // its bytes.
    EXPECT_EQ(reader.readBytes(7), std::nullopt) << "six bytes are left";
    EXPECT_EQ(reader.position(), 7u);
    EXPECT_EQ(reader.readBytes(4), (Bytes{0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(reader.readString(), "");
    // Reading zero bytes succeeds even at the end, with an empty result that differs from the
    // nullopt of a failed read.
    EXPECT_EQ(reader.readBytes(0), Bytes{});
    EXPECT_EQ(reader.readBytes(1), std::nullopt);
    EXPECT_EQ(reader.problem(), RecordProblem::Truncated);
    EXPECT_EQ(reader.remaining(), 0u);
}

} // namespace
} // namespace rt::io
