/*
 * Presents one of two topic vectors of the conversation's archive as rows for QML. topics()
 * chooses the vector anew on each call, and the row count and data() both go through it. With no
 * copy kept here, a change of conversation or mode swaps all rows at once, so the setters wrap it
 * in a model reset before they signal.
 */
#include "reading/topics/TopicListModel.hpp"

#include "design/Palette.hpp"
#include "conversation/TopicCardFields.hpp"
#include "conversation/TopicShare.hpp"

namespace saylark::app {

TopicListModel::TopicListModel(QObject* parent) : QAbstractListModel(parent) {
    // The bar and badge colours follow the appearance.
    connect(Palette::instance(), &Palette::changed, this, [this] {
        // An empty list has no valid index to name, so it emits nothing. With three rows the range
        // is 0 to 2, and naming TintRole alone spares views from reading the texts again.
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {TintRole});
    });
}

void TopicListModel::setConversation(ConversationModel* conversation) {
    if (conversation_ == conversation) return;
    beginResetModel();
    conversation_ = conversation;
    endResetModel();
    emit conversationChanged();
    // The mode is unchanged, but `count` notifies through modeChanged and depends on the
    // conversation too.
    emit modeChanged();
}

void TopicListModel::setMode(Mode mode) {
    if (mode_ == mode) return;
    beginResetModel();
    mode_ = mode;
    endResetModel();
    emit modeChanged();
}

QString TopicListModel::explanation() const {
    return mode_ == Mode::General ? tr("The broad parts of life your messages are about.")
                                  : tr("The specific things you talked through, found from your own words.");
}

const std::vector<Topic>& TopicListModel::topics() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Topic> none;
    if (!conversation_) return none;
    return mode_ == Mode::General ? conversation_->archive().categories : conversation_->archive().topics;
}

int TopicListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TopicListModel::data(const QModelIndex& index, int role) const {
    const auto& list = topics();
    // Without a conversation the list is empty, so every index stops here; that is why the
    // ShareRole case can use conversation_ unchecked.
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= list.size()) return {};
    const Topic& topic = list[std::size_t(index.row())];
    const bool showKeywords = mode_ == Mode::Discussed;
    switch (role) {
    case TopicIdRole: return qint64(topic.id);
    case TitleRole: return QString::fromStdString(topic.title);
    case SymbolRole: return QString::fromStdString(topic.symbol);
    case TintRole: return topicColor(topic);
    case CountsRole: return topicCountsText(topic);
    case KeywordsRole: return topicKeywordsText(topic, showKeywords);
    case ShareRole: return topicShare(topic, conversation_->archive().report);
    case EverydayRole: return topic.isEveryday;
    case AccessibleRole: return topicAccessibleText(topic, showKeywords);
    default: return {};
    }
}

QHash<int, QByteArray> TopicListModel::roleNames() const {
    return {{TopicIdRole, "topicId"}, {TitleRole, "title"},         {SymbolRole, "symbol"},
            {TintRole, "tint"},       {CountsRole, "countsText"},   {KeywordsRole, "keywordsText"},
            {ShareRole, "share"},     {EverydayRole, "isEveryday"}, {AccessibleRole, "accessibleText"}};
}

}  // namespace saylark::app
