#pragma once
// How a plain-text transcript is laid out.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace saylark {

struct TranscriptStyle {
    // What stands before each message's text.
    enum class Lines { timeAndName, name, textOnly };

    Lines lines = Lines::timeAndName;
    bool dayHeaders = false;   // a date header before each new day; lines then carry only the time
    bool attachments = false;  // lines for the message's attachments
    bool reactions = false;    // one line listing the message's reactions
    bool places = false;       // one line for the message's place

    // "Copy with name and time" of one message.
    static constexpr TranscriptStyle singleMessage() { return {Lines::timeAndName, false, true, false, false}; }
    static constexpr TranscriptStyle wordsOnly() { return {Lines::textOnly, false, false, false, false}; }

    friend constexpr bool operator==(const TranscriptStyle&, const TranscriptStyle&) = default;
};

inline constexpr std::array<TranscriptStyle::Lines, 3> kAllTranscriptLines{
    TranscriptStyle::Lines::timeAndName, TranscriptStyle::Lines::name, TranscriptStyle::Lines::textOnly};

constexpr std::string_view rawValue(TranscriptStyle::Lines lines) {
    switch (lines) {
    case TranscriptStyle::Lines::timeAndName: return "timeAndName";
    case TranscriptStyle::Lines::name: return "name";
    case TranscriptStyle::Lines::textOnly: return "textOnly";
    }
    return {};
}

constexpr std::optional<TranscriptStyle::Lines> transcriptLinesFromRaw(std::string_view raw) {
    for (auto lines : kAllTranscriptLines)
        if (rawValue(lines) == raw) return lines;
    return std::nullopt;
}

// The title the export sheet shows for a line style.
constexpr std::string_view title(TranscriptStyle::Lines lines) {
    switch (lines) {
    case TranscriptStyle::Lines::timeAndName: return "Time and name";
    case TranscriptStyle::Lines::name: return "Name only";
    case TranscriptStyle::Lines::textOnly: return "Words only";
    }
    return {};
}

}  // namespace saylark

template <>
struct std::hash<saylark::TranscriptStyle> {
    std::size_t operator()(const saylark::TranscriptStyle& s) const noexcept {
        std::size_t h = std::hash<std::string_view>{}(rawValue(s.lines));
        for (bool flag : {s.dayHeaders, s.attachments, s.reactions, s.places}) h = h * 31 + (flag ? 1 : 0);
        return h;
    }
};
