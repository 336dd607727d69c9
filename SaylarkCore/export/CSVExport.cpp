// The spreadsheet export: one header row and one row of sixteen cells per
// message, UTF-8 with a byte order mark, CR LF after every row.

#include <unordered_map>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::Exporter {

namespace {

using TitleBySession = std::unordered_map<std::int64_t, std::string>;

// Session index -> title; a later topic overwrites an earlier one.
TitleBySession titlesBySession(const std::vector<Topic>& topics) {
    TitleBySession map;
    for (const auto& t : topics)
        for (auto s : t.sessions) map[s] = t.title;
    return map;
}

// A cell that a spreadsheet would read as a formula gets an apostrophe in
// front. Beside "=+-@", a leading tab or carriage return is guarded too: some
// spreadsheets drop them and then evaluate what follows.
bool looksLikeFormula(const std::string& cell) {
    // Also protects the front() call below, which is undefined on an empty string.
    if (cell.empty()) return false;
    switch (cell.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return true;
    default: return false;
    }
}

// Takes the cell by value because the guard may change it. The apostrophe goes in before the
// quoting test, so it ends up inside the quotes: =A1,B1 is written as "'=A1,B1".
void appendCell(std::string& out, std::string cell) {
    if (looksLikeFormula(cell)) cell.insert(cell.begin(), '\'');
    // Only a comma, quote or line break forces quoting; any other cell is written as it is.
    if (cell.find_first_of(",\"\n\r") == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        // A quote inside a quoted cell is doubled, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendRow(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The comma goes before each cell but the first, so empty cells still hold their column:
        // "a", "" and "b" give a,,b.
        if (i) out += ',';
        appendCell(out, cells[i]);
    }
    out += "\r\n";
}

// The order of the tests matters: an unsent message shows the placeholder even if it still has
// text, and text wins over the kind. A text message without text gives an empty cell, while other
// kinds without text show their preview in parentheses.
std::string messageCell(const Message& m) {
    if (m.unsent) return "(unsent message)";
    if (!m.text.empty()) return m.text;
    if (m.kind == MessageKind::text) return {};
    return "(" + Text::lowercased(previewText(m)) + ")";
}

std::string placeCell(const std::optional<Place>& place) {
    if (!place) return {};
    std::string cell = place->label.value_or("");
    if (place->hasCoordinate()) {
        if (!cell.empty()) cell += ' ';
        // The comma between the coordinates makes appendCell quote the cell. Without a label the
        // cell starts with the parenthesis, so a negative latitude is not taken for a formula and
        // gets no apostrophe.
        cell += "(" + Text::fixedDecimal(*place->latitude, 5) + ", " + Text::fixedDecimal(*place->longitude, 5) + ")";
    }
    return cell;
}

// Labels the items in their order and joins the results. The separator used in this file, "; ",
// contains nothing that would force quoting by itself.
template <class T, class F>
std::string joined(const std::vector<T>& items, std::string_view separator, F&& label) {
    std::vector<std::string> parts;
    parts.reserve(items.size());
    for (const auto& item : items) parts.push_back(label(item));
    return Text::join(parts, separator);
}

// Uses find because operator[] would insert missing sessions and cannot be called on a const map.
// A session without a title gives an empty cell.
std::string lookup(const TitleBySession& map, std::int64_t session) {
    const auto it = map.find(session);
    return it == map.end() ? std::string() : it->second;
}

}  // namespace

// The order here must match the order of the cells built in csv(), since nothing but position ties
// a cell to its heading. Add, move or remove a column in both places.
const std::vector<std::string>& csvColumns() {
    static const std::vector<std::string> columns{
        "Date",      "Time",   "Timestamp", "Sender",   "From me", "Service", "Message", "Attachments",
        "Reactions", "Edited", "Unsent",    "Reply to", "Topic",   "Area",    "Place",   "Links"};
    return columns;
}

std::vector<std::uint8_t> csv(const std::vector<Message>& messages, const ThreadArchive& archive) {
    const FixedDateTexts dates;
    const TitleBySession topics = titlesBySession(archive.topics);
    // Categories have the same shape as topics and fill the "Area" column.
    const TitleBySession areas = titlesBySession(archive.categories);

    std::string out = "\xEF\xBB\xBF";
    appendRow(out, csvColumns());
    for (const auto& m : messages) {
        std::string replyTo;
        // The reply index refers to the whole archive, not to the `messages` being exported, so a
        // reply to a message outside the export still gets its timestamp. A missing, negative or
        // too large index leaves the cell empty: with 10 archived messages, 9 is the last one
        // accepted.
        if (m.replyTo && *m.replyTo >= 0 && std::size_t(*m.replyTo) < archive.messages.size())
            replyTo = dates.iso8601(archive.messages[std::size_t(*m.replyTo)].date);
        // One cell per heading, in the order of csvColumns(). "From me" says yes or no, whereas
        // "Edited" and "Unsent" stay empty when they do not apply.
        appendRow(out,
                  {
                      dates.day(m.date),
                      dates.time(m.date),
                      dates.iso8601(m.date),
                      senderName(archive, m),
                      m.fromMe ? "yes" : "no",
                      std::string(label(m.service)),
                      messageCell(m),
                      joined(m.attachments.items(), "; ", [](const Attachment& a) { return attachmentLabel(a); }),
                      joined(m.reactions.items(), "; ", [&](const Reaction& r) { return reactionLabel(r, archive); }),
                      m.edited ? "yes" : "",
                      m.unsent ? "yes" : "",
                      replyTo,
                      lookup(topics, m.session),
                      lookup(areas, m.session),
                      placeCell(m.place),
                      Text::join(m.links, " "),
                  });
    }
    // The iterators select the vector's range constructor, which copies the text byte by byte.
    return {out.begin(), out.end()};
}

}  // namespace saylark::Exporter
