#pragma once
// The hits of one search view as a list model: at most 3000 message indices,
// newest first, replaced whole (one reset) per answer. A row's texts, the
// sender's name, the date, the highlighted snippet and the first attachment,
// are made only when a delegate asks for them. Main thread only.
#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace saylark::app {

class ConversationModel;

class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        MessageRole = Qt::UserRole + 1,
        SessionRole,
        SenderNameRole,
        SenderColorRole,  // a ConversationModel::senderColorIndex
        SenderPhotoRole,
        FromMeRole,
        DateTextRole,
        SnippetRole,  // rich text, every piece of the message escaped
        AttachmentNameRole,
        AttachmentSymbolRole,
        RouteRole,  // the SessionRoute that opens the hit's session
    };

    explicit SearchResultsModel(QObject* parent = nullptr);

    void setConversation(ConversationModel* model);
    // The rows of one answer and the query as typed (for the snippets).
    void setRows(std::vector<std::int64_t> ids, QString query);
    const std::vector<std::int64_t>& rows() const { return ids_; }

    int count() const { return static_cast<int>(ids_.size()); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QPointer<ConversationModel> model_;
    std::vector<std::int64_t> ids_;
    QString query_;
};

}  // namespace saylark::app
