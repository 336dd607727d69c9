#pragma once
// The cards of the Topics tab: the discussed topics or the areas of life of
// the open conversation, as stored (never re-sorted), each with its title,
// symbol, colour, counts line, keywords line and share of the conversation.
// The mode starts at "Discussed" each time the tab is built.
//
// Main thread only; reads the conversation's archive when asked, keeps
// nothing per row.
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "conversation/ConversationModel.hpp"

namespace saylark::app {

class TopicListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY
                   conversationChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY modeChanged)
    Q_PROPERTY(int count READ count NOTIFY modeChanged)

public:
    enum Mode { General, Discussed };
    Q_ENUM(Mode)
    enum Role {
        TopicIdRole = Qt::UserRole + 1,
        TitleRole,
        SymbolRole,
        TintRole,
        CountsRole,
        KeywordsRole,
        ShareRole,
        EverydayRole,
        AccessibleRole,
    };

    explicit TopicListModel(QObject* parent = nullptr);

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QString explanation() const;
    int count() const { return static_cast<int>(topics().size()); }

    // The list of the current mode, as stored.
    const std::vector<Topic>& topics() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void conversationChanged();
    void modeChanged();

private:
    ConversationModel* conversation_ = nullptr;
    Mode mode_ = Mode::Discussed;
};

}  // namespace saylark::app
