#pragma once

#include "runtime/text/TextFormat.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt::text {

/// A text with its formats: UTF-8 characters, where '\n' ends a paragraph, and runs of complete
/// formats (every field set) covering it. Public positions count characters (code points);
/// byte offsets are for the layout code.
///
/// Paragraph fields are kept the same over each paragraph (its characters and its '\n').
class StyledText {
public:
    struct Run {
        std::size_t begin = 0; ///< byte offset; the run ends where the next one begins
        TextFormat format;     ///< complete
    };

    StyledText() = default;
    /// `text` in one format (completed with the built-in defaults). `text` must be valid UTF-8.
    StyledText(std::string text, const TextFormat& format);

    const std::string& text() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    /// Number of characters.
    std::size_t length() const { return m_charStarts.size() - 1; }
    const std::vector<Run>& runs() const { return m_runs; }

    /// Adds text in a format (completed with the built-in defaults). `text` must be valid UTF-8.
    void append(std::string_view text, const TextFormat& format);
    /// Makes the paragraph fields of every paragraph equal to those at its start.
    void unifyParagraphs();

    /// Sets the fields `format` sets on the characters [begin, end); its paragraph fields go
    /// to every paragraph the range touches. Positions are clamped to the text.
    void applyFormat(const TextFormat& format, std::size_t begin, std::size_t end);
    /// The fields that are the same over [begin, end) (at `begin` for an empty range).
    TextFormat commonFormat(std::size_t begin, std::size_t end) const;
    /// The complete format at a byte offset (the last character's past the end).
    const TextFormat& formatAtByte(std::size_t byte) const;

    std::size_t byteOffset(std::size_t charIndex) const;
    /// The character that contains `byte` (the count of characters before it).
    std::size_t charIndex(std::size_t byte) const;

    /// Byte ranges [begin, end) of the paragraphs; `end` excludes the '\n'. Always one at least.
    struct Paragraph {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::vector<Paragraph> paragraphs() const;

private:
    std::size_t runIndexAtByte(std::size_t byte) const;
    /// Splits the run that contains `byte` so that a run begins there.
    void splitAt(std::size_t byte);
    /// Merges `part` into the formats of the bytes [from, to).
    void mergeInto(std::size_t from, std::size_t to, const TextFormat& part);
    void mergeEqualRuns();
    void indexCharacters(std::size_t fromByte);

    std::string m_text;
    std::vector<Run> m_runs;
    std::vector<std::size_t> m_charStarts{0}; ///< byte offset of each character, then the end
    TextFormat m_emptyFormat = TextFormat::defaults();
};

} // namespace rt::text
