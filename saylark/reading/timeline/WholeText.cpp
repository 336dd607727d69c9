/*
 * Cuts one message's text into consecutive ranges and serves each range as a list row. pieces()
 * yields only offsets; show() stores the text with its ranges inside a model reset, and data()
 * takes the substring when a row is read. The text and its ranges must therefore change together.
 */
#include "reading/timeline/WholeText.hpp"

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "conversation/ConversationModel.hpp"
#include "design/DateFormats.hpp"

namespace saylark::app {

namespace WholeText {

// limit must be positive for the cuts to advance. The first line break inside the window wins,
// even when it makes a short piece.
std::vector<std::pair<qsizetype, qsizetype>> pieces(const QString& text, qsizetype limit) {
    std::vector<std::pair<qsizetype, qsizetype>> out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = std::min(text.size(), start + limit);
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        if (newline >= 0 && newline < end) {
            // The break stays in its piece, so the ranges join without gaps: "ab\ncd" gives (0, 3)
            // and (3, 2).
            end = newline + 1;
        } else if (end < text.size()) {
            // At the last space of the piece when it has one past its middle.
            const qsizetype space = text.lastIndexOf(QLatin1Char(' '), end - 1);
            // With start 0 and limit 10, a space at 7 ends the piece after 8 units, while one at 4
            // is passed over so that the piece does not get too short.
            if (space > start + limit / 2) end = space + 1;
            else if (text[end - 1].isHighSurrogate() && end - 1 > start) --end;
        }
        out.emplace_back(start, end - start);
        start = end;
    }
    if (out.empty()) out.emplace_back(0, 0);
    return out;
}

}  // namespace WholeText

WholeTextModel::WholeTextModel(QObject* parent) : QAbstractListModel(parent) {}

void WholeTextModel::show(ConversationModel* conversation, qint64 message) {
    beginResetModel();
    // Cleared first, so an index outside the archive leaves an empty text and title, with one
    // empty row.
    text_.clear();
    title_.clear();
    if (conversation && message >= 0 && message < static_cast<qint64>(conversation->archive().messages.size())) {
        const Message& m = conversation->archive().messages[static_cast<std::size_t>(message)];
        text_ = QString::fromStdString(previewText(m));
        title_ = QString::fromStdString(senderName(conversation->archive(), m)) + QStringLiteral(" · ") +
                 DateFormats::shared().dateTime(m.date);
    }
    pieces_ = WholeText::pieces(text_);
    endResetModel();
    emit changed();
}

QVariant WholeTextModel::data(const QModelIndex& index, int role) const {
    if (role != PieceRole || index.row() < 0 || index.row() >= count()) return {};
    const auto& [start, length] = pieces_[static_cast<std::size_t>(index.row())];
    // A piece's own line break ends its text item, which adds no empty line.
    const qsizetype shown = length > 0 && text_[start + length - 1] == QLatin1Char('\n') ? length - 1 : length;
    return text_.mid(start, shown);
}

}  // namespace saylark::app
