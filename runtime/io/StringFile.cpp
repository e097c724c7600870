/*
 * Reads and writes a file made of one string record, using the record reader and writer for the
 * form and `Files` for the disk. Each refusal of a record's content is logged here with its
 * reason.
 */
#include "runtime/io/StringFile.h"

#include "runtime/core/Log.h"
#include "runtime/io/Files.h"
#include "runtime/io/RecordReader.h"
#include "runtime/io/RecordWriter.h"

namespace rt::io {

StringFileRead StringFile::read(const std::filesystem::path& path) {
    StringFileRead result;
    FileRead file = Files::readBytes(path);
    // Tested before the general failure so that callers can tell an absent file from one that
    // cannot be read. The later early returns set no status, because a new result already starts
    // as `Unreadable`.
    if (file.status == ReadStatus::Missing) {
        result.status = StringFileStatus::Missing;
        return result;
    }
    if (!file.ok()) {
        return result;
    }
    RecordReader reader(file.bytes);
    auto text = reader.readString();
    if (!text) {
        const char* why = reader.problem() == RecordProblem::BadText ? "its text is not valid UTF-8"
                                                                     : "it is shorter than its record";
        Log::write("[io] cannot read the string file " + path.string() + ": " + why + " (" +
                   std::to_string(file.bytes.size()) + " bytes)");
        return result;
    }
    // Extra bytes do not fail the read; the text is still returned with `Ok`.
    if (reader.remaining() > 0) {
        Log::write("[io] string file " + path.string() + ": ignoring " + std::to_string(reader.remaining()) +
                   " bytes after its record");
    }
    result.status = StringFileStatus::Ok;
    result.text = std::move(*text);
    return result;
}

bool StringFile::write(const std::filesystem::path& path, std::string_view text) {
    RecordWriter writer;
    // The record is built in memory before the disk is touched, so a refused text leaves the
    // existing file as it was. The size then tells which of the two reasons to log.
    if (!writer.writeString(text)) {
        Log::write("[io] not writing the string file " + path.string() + ": " +
                   (text.size() > RecordWriter::kMaxStringBytes
                        ? std::to_string(text.size()) + " bytes is more than a record holds (65535)"
                        : std::string("the text is not valid UTF-8")));
        return false;
    }
    return Files::writeBytes(path, writer.bytes());
}

} // namespace rt::io
