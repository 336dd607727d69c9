/*
 * Serves search hits to a view while storing only message indices and the query. data looks each
 * message up in the conversation's archive when asked, so the indices mean something only together
 * with the conversation they were found in. setRows replaces the indices and the query in one
 * reset, which keeps the snippets in step with the hits.
 */
#include "conversation/search/SearchResultsModel.hpp"

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/search/SearchSnippet.hpp"
#include "design/DateFormats.hpp"
#include "design/Palette.hpp"
#include "conversation/Routes.hpp"

namespace saylark::app {
SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractListModel(parent) {
    // The highlight carries the palette's colours: a theme change redraws it.
    connect(Palette::instance(), &Palette::changed, this, [this] {
        // With no rows the last index would be -1, which names no row, hence the check. Only the
        // snippet role depends on the colours.
        if (!ids_.empty()) emit dataChanged(index(0), index(count() - 1), {SnippetRole});
    });
}

void SearchResultsModel::setConversation(ConversationModel* model) {
    if (model_ == model) return;
    // The old indices are positions in the old archive, so they go before the new model comes in.
    setRows({}, {});
    model_ = model;
}

void SearchResultsModel::setRows(std::vector<std::int64_t> ids, QString query) {
    const int before = count();
    beginResetModel();
    ids_ = std::move(ids);
    query_ = std::move(query);
    endResetModel();
    // Sent after the reset, so handlers read the new rows. Five hits replaced by five others give
    // a reset but no countChanged.
    if (count() != before) emit countChanged();
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    // model_ turns null when the conversation is destroyed; the rows then stay but answer with
    // empty values.
    if (!model_ || !index.isValid() || index.row() >= count()) return {};
    const std::int64_t i = ids_[static_cast<std::size_t>(index.row())];
    const auto& messages = model_->archive().messages;
    if (i < 0 || i >= static_cast<std::int64_t>(messages.size())) return {};
    const Message& m = messages[static_cast<std::size_t>(i)];
    switch (role) {
    // qint64 and std::int64_t can be different C++ types of the same width; the explicit type
    // gives QML the same one on each platform.
    case MessageRole: return QVariant::fromValue<qint64>(i);
    case SessionRole: return QVariant::fromValue<qint64>(m.session);
    case SenderNameRole: return QString::fromStdString(senderName(model_->archive(), m));
    case SenderColorRole: return model_->senderColorIndex(m);
    case SenderPhotoRole: return model_->senderPhotoAt(i);
    case FromMeRole: return m.fromMe;
    case DateTextRole: return DateFormats::shared().dateTime(m.date);
    case SnippetRole: {
        // Cut first, highlighted second: the cut counts characters of plain text and would split
        // tags if it ran on the marked-up form.
        const QString shown = SearchSnippet::snippet(QString::fromStdString(previewText(m)), query_);
        return SearchSnippet::highlighted(shown, query_, Palette::instance()->ink(), Palette::instance()->highlight());
    }
    case AttachmentNameRole: return m.attachments.empty() ? QString() : QString::fromStdString(m.attachments[0].name);
    case AttachmentSymbolRole: return m.attachments.empty() ? QString() : toQString(symbol(m.attachments[0].kind));
    case RouteRole: return QVariant::fromValue(SessionRoute{m.session, i});
    default: return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const {
    return {{MessageRole, "messageIndex"},
            {SessionRole, "session"},
            {SenderNameRole, "senderName"},
            {SenderColorRole, "senderColor"},
            {SenderPhotoRole, "senderPhoto"},
            {FromMeRole, "fromMe"},
            {DateTextRole, "dateText"},
            {SnippetRole, "snippet"},
            {AttachmentNameRole, "attachmentName"},
            {AttachmentSymbolRole, "attachmentSymbol"},
            {RouteRole, "route"}};
}

}  // namespace saylark::app
