/*
 * Keeps UTF-8 text together with format runs and a table of character starts. Runs are ordered by
 * first byte, and each reaches to the start of the next; empty text has no runs and uses
 * m_emptyFormat instead. Public ranges count characters, which byteOffset turns into bytes before
 * the runs are touched. Formatting splits runs at the range's edges, merges the new fields into
 * those between, then joins equal neighbours.
 */
#include "runtime/text/StyledText.h"

#include <algorithm>

namespace rt::text {

// Unset fields are filled from the defaults, so stored formats start out complete.
StyledText::StyledText(std::string text, const TextFormat& format)
    : m_text(std::move(text)), m_emptyFormat(format.over(TextFormat::defaults())) {
    if (!m_text.empty())
        m_runs.push_back({0, m_emptyFormat});
    m_charStarts.clear();
    // indexCharacters begins by popping the end entry, so the table needs one beforehand.
    m_charStarts.push_back(0);
    indexCharacters(0);
}

// Replaces the end entry with the starts from fromByte on, then adds the new end. Bytes of the
// form 10xxxxxx continue a character and are skipped: "aé" gives 0, 1, 3, and appending "b" gives
// 0, 1, 3, 4.
void StyledText::indexCharacters(std::size_t fromByte) {
    m_charStarts.pop_back();
    for (std::size_t i = fromByte; i < m_text.size(); ++i) {
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80)
            m_charStarts.push_back(i);
    }
    m_charStarts.push_back(m_text.size());
}

void StyledText::append(std::string_view text, const TextFormat& format) {
    if (text.empty())
        return;
    TextFormat completed = format.over(TextFormat::defaults());
    if (m_runs.empty())
        m_emptyFormat = completed;
    // The run must be added before the text grows, since its start is the old size. An equal
    // format just extends the last run.
    if (m_runs.empty() || !(m_runs.back().format == completed))
        m_runs.push_back({m_text.size(), std::move(completed)});
    const std::size_t from = m_text.size();
    m_text.append(text);
    indexCharacters(from);
}

// Finds the first run starting after the byte and steps back one: with runs at 0 and 5, byte 4
// gives run 0 and byte 5 gives run 1.
std::size_t StyledText::runIndexAtByte(std::size_t byte) const {
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), byte,
                                     [](std::size_t b, const Run& run) { return b < run.begin; });
    return it == m_runs.begin() ? 0 : static_cast<std::size_t>(it - m_runs.begin()) - 1;
}

const TextFormat& StyledText::formatAtByte(std::size_t byte) const {
    if (m_runs.empty())
        return m_emptyFormat;
    // A byte at or past the end reads the last character's format. The subtraction can't wrap, as
    // having runs means the text isn't empty.
    return m_runs[runIndexAtByte(std::min(byte, m_text.size() - 1))].format;
}

// Makes a run begin at this byte without changing how anything looks. The text's two ends need no
// split.
void StyledText::splitAt(std::size_t byte) {
    if (byte == 0 || byte >= m_text.size())
        return;
    const std::size_t i = runIndexAtByte(byte);
    if (m_runs[i].begin == byte)
        return;
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, Run{byte, m_runs[i].format});
}

void StyledText::mergeEqualRuns() {
    if (m_runs.empty())
        return;
    std::vector<Run> merged;
    merged.reserve(m_runs.size());
    for (auto& run : m_runs) {
        // Dropping the later run is enough, because the kept one then reaches to the next start.
        if (!merged.empty() && merged.back().format == run.format)
            continue;
        merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

std::size_t StyledText::byteOffset(std::size_t charIndex) const {
    return m_charStarts[std::min(charIndex, length())];
}

// A byte inside a character gives that character: in "é", byte 1 gives 0.
std::size_t StyledText::charIndex(std::size_t byte) const {
    const auto it = std::upper_bound(m_charStarts.begin(), m_charStarts.end(), byte);
    return it == m_charStarts.begin() ? 0 : static_cast<std::size_t>(it - m_charStarts.begin()) - 1;
}

// Line breaks belong to no paragraph. Empty text gives one empty paragraph, and "a\n" gives 0 to 1
// and 2 to 2.
std::vector<StyledText::Paragraph> StyledText::paragraphs() const {
    std::vector<Paragraph> out;
    std::size_t begin = 0;
    for (;;) {
        const auto newline = m_text.find('\n', begin);
        if (newline == std::string::npos) {
            out.push_back({begin, m_text.size()});
            return out;
        }
        out.push_back({begin, newline});
        begin = newline + 1;
    }
}

void StyledText::mergeInto(std::size_t from, std::size_t to, const TextFormat& part) {
    // Both splits must come before the merge, or the fields would spill over to characters outside
    // the range that share a run with it.
    splitAt(from);
    splitAt(to);
    for (std::size_t i = runIndexAtByte(from); i < m_runs.size() && m_runs[i].begin < to; ++i)
        m_runs[i].format.mergeFrom(part);
}

void StyledText::applyFormat(const TextFormat& format, std::size_t begin, std::size_t end) {
    end = std::min(end, length());
    if (m_runs.empty() || begin >= end)
        return;
    const std::size_t byteBegin = byteOffset(begin), byteEnd = byteOffset(end);

    const TextFormat characters = format.characterPart();
    if (!characters.empty())
        mergeInto(byteBegin, byteEnd, characters);
    const TextFormat paragraph = format.paragraphPart();
    if (!paragraph.empty()) {
        // The paragraphs the range touches lie together: from the start of the first to the
        // line break of the last.
        const std::size_t before = byteBegin == 0 ? std::string::npos : m_text.rfind('\n', byteBegin - 1);
        // Starts at the range's last byte, so a range ending on a line break stays in that
        // paragraph. In "ab\ncd", formatting only "b" covers bytes 0 to 3.
        const std::size_t lastBreak = m_text.find('\n', byteEnd - 1);
        mergeInto(before == std::string::npos ? 0 : before + 1,
                  lastBreak == std::string::npos ? m_text.size() : lastBreak + 1, paragraph);
    }
    mergeEqualRuns();
}

void StyledText::unifyParagraphs() {
    if (m_runs.empty())
        return;
    // One pass over paragraphs and runs together: each paragraph's runs take the paragraph
    // fields of its first character.
    std::vector<Run> unified;
    unified.reserve(m_runs.size());
    std::size_t first = 0; // the run holding the paragraph's first byte
    for (const auto& p : paragraphs()) {
        // An empty last paragraph has no bytes and so no run to adjust.
        if (p.begin >= m_text.size())
            continue;
        while (first + 1 < m_runs.size() && m_runs[first + 1].begin <= p.begin)
            ++first;
        const TextFormat paragraph = m_runs[first].format.paragraphPart();
        const std::size_t withBreak = std::min(p.end + 1, m_text.size());
        for (std::size_t i = first; i < m_runs.size() && m_runs[i].begin < withBreak; ++i) {
            // A run spanning several paragraphs is cut at each start: one run over "ab\ncd" gives
            // pieces at 0 and 3, which mergeEqualRuns joins again if they remain equal.
            Run piece{std::max(m_runs[i].begin, p.begin), m_runs[i].format};
            piece.format.mergeFrom(paragraph);
            unified.push_back(std::move(piece));
        }
    }
    m_runs = std::move(unified);
    mergeEqualRuns();
}

TextFormat StyledText::commonFormat(std::size_t begin, std::size_t end) const {
    if (m_runs.empty())
        return m_emptyFormat;
    // The clamps leave at least one character, so an empty range at 3 reads character 3, and one
    // at the end reads the last.
    begin = std::min(begin, length() - 1);
    end = std::clamp(end, begin + 1, length());
    const std::size_t byteBegin = byteOffset(begin), byteEnd = byteOffset(end);
    std::size_t i = runIndexAtByte(byteBegin);
    TextFormat common = m_runs[i].format;
    for (++i; i < m_runs.size() && m_runs[i].begin < byteEnd; ++i)
        common.intersectWith(m_runs[i].format);
    return common;
}

} // namespace rt::text
