#pragma once
// The page of one session: its title and header (the day, and its discussed
// topic when it has one), its rows (message indices first through last, no
// message copied), the row in focus, the copy button's label, the copy and
// the rows' menus.
// An id that names no session gives an empty page whose actions do nothing.
//
// Main thread only.
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "SaylarkCore/archive/Records.hpp"
#include "conversation/ConversationModel.hpp"
#include "reading/timeline/MessageMenuItems.hpp"

namespace saylark::app {

class SessionPageModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY sessionChanged)
    Q_PROPERTY(qint64 sessionId READ sessionId WRITE setSessionId NOTIFY sessionChanged)
    // -1 for none.
    Q_PROPERTY(qint64 focus READ focus WRITE setFocus NOTIFY sessionChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY sessionChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY sessionChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY sessionChanged)
    Q_PROPERTY(bool hasTopic READ hasTopic NOTIFY sessionChanged)
    Q_PROPERTY(QString topicTitle READ topicTitle NOTIFY sessionChanged)
    Q_PROPERTY(QString topicSymbol READ topicSymbol NOTIFY sessionChanged)
    Q_PROPERTY(QColor topicTint READ topicTint NOTIFY tintChanged)
    // The row of the focused message, -1 for none.
    Q_PROPERTY(int focusRow READ focusRow NOTIFY sessionChanged)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY noteChanged)

public:
    enum Role { MessageIndexRole = Qt::UserRole + 1, HighlightedRole };

    explicit SessionPageModel(QObject* parent = nullptr);

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    qint64 sessionId() const { return sessionId_; }
    void setSessionId(qint64 id);
    qint64 focus() const { return focus_.value_or(-1); }
    void setFocus(qint64 focus);

    // The session shown, or none.
    const Session* session() const;
    bool valid() const { return session() != nullptr; }
    QString titleText() const;
    QString dayText() const;
    bool hasTopic() const { return topic() != nullptr; }
    QString topicTitle() const;
    QString topicSymbol() const;
    QColor topicTint() const;
    int focusRow() const;
    QString copyLabel() const { return note_ ? *note_ : tr("Copy all"); }

    // The session as a transcript without day headers.
    QString copyText() const;
    // Copies it and turns the copy button into "Copied".
    Q_INVOKABLE void copyAll();
    // A copy made from a row's menu names itself on the copy button.
    Q_INVOKABLE void setNote(const QString& note);
    // A row's menu: the timeline's entries; a copy names itself on the copy
    // button, "Select…" does nothing here. None for a message outside the session.
    Q_INVOKABLE QList<saylark::app::MenuEntry> menuItems(qint64 message) const;
    Q_INVOKABLE void runMenuItem(qint64 message, const QString& action);
    // The message "Show in timeline" opens: the focus, else the first; -1 for none.
    Q_INVOKABLE qint64 timelineTarget() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void tintChanged();
    void noteChanged();

private:
    const Topic* topic() const;
    void reset(const std::function<void()>& change);

    ConversationModel* conversation_ = nullptr;
    qint64 sessionId_ = -1;
    std::optional<qint64> focus_;
    std::optional<QString> note_;
};

}  // namespace saylark::app
