#pragma once
// The page of one topic or area of life: its header (symbol, title, counts,
// up to eight keyword chips) and its sessions as list rows, grouped by the
// year each started (newest year first, newest session first within a year;
// session ids that name no session are left out), plus the topic's messages
// for copying and exporting, ascending.
//
// Main thread only; the rows are worked out when the topic is set.
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <utility>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/Routes.hpp"

namespace saylark::app {

// A session row's headline as styled text: the sender's name and ": " in the
// sender's colour, bold, then the headline message's preview in `preview`'s
// colour; both parts HTML-escaped, line breaks as spaces. Empty without a headline.
QString sessionHeadlineText(const ConversationModel& conversation, const Session& session, const QColor& preview);

class TopicDetailModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY topicChanged)
    // The TopicRoute of the page; its topic is shown.
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY topicChanged)
    Q_PROPERTY(QString title READ title NOTIFY topicChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY topicChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY tintChanged)
    Q_PROPERTY(QString countsText READ countsText NOTIFY topicChanged)
    Q_PROPERTY(QStringList chips READ chips NOTIFY topicChanged)
    Q_PROPERTY(int sessionCount READ sessionCount NOTIFY topicChanged)

public:
    enum Role { SessionIdRole = Qt::UserRole + 1, YearRole, DayRole, SizeRole, HeadlineRole, HasHeadlineRole };

    explicit TopicDetailModel(QObject* parent = nullptr);

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    void setTopic(Topic topic);
    QVariant route() const { return QVariant::fromValue(TopicRoute{topic_, general_}); }
    void setRoute(const QVariant& route);
    // The topic by its place in the areas (general) or the discussed topics.
    Q_INVOKABLE void showTopic(qint64 id, bool general);
    const Topic& topic() const { return topic_; }

    QString title() const { return QString::fromStdString(topic_.title); }
    QString symbol() const { return QString::fromStdString(topic_.symbol); }
    QColor tint() const;
    // "12 messages · 2021–2023"
    QString countsText() const;
    // The first eight keywords; none for an everyday topic or an area.
    QStringList chips() const;
    int sessionCount() const { return static_cast<int>(rows_.size()); }

    // (year, sessions) pairs, newest year first, newest session first.
    std::vector<std::pair<int, std::vector<Session>>> sessionsByYear() const;
    // Every message of the topic's sessions, ascending.
    std::vector<std::int64_t> messageIds() const;
    Q_INVOKABLE QList<qint64> messageIdList() const;
    // The topic's messages as a transcript with day headers.
    QString copyText() const;
    // Copies copyText() to the clipboard.
    Q_INVOKABLE void copyAll() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void topicChanged();
    void tintChanged();

private:
    void rebuild();
    const Session* sessionAt(std::int64_t id) const;

    ConversationModel* conversation_ = nullptr;
    Topic topic_;
    bool general_ = false;
    struct Row {
        Session session;
        int year;
    };
    std::vector<Row> rows_;  // in the order shown
};

}  // namespace saylark::app
