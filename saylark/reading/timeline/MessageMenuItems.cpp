/*
 * Builds the menu entries for one message and carries out the ones that copy. The action string
 * links the two halves: items writes it into an entry and copy compares against the same literals,
 * so both must change together. Each call looks the message up again by index, and an index that
 * no longer fits gives an empty result.
 */
#include "reading/timeline/MessageMenuItems.hpp"

#include "conversation/ConversationModel.hpp"
#include "reading/timeline/TimelineCopy.hpp"
#include "services/Pasteboard.hpp"

namespace saylark::app::MessageMenuItems {
namespace {

// Menu titles are read for mnemonics: a literal "&" is written twice.
QString menuTitle(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Escaping happens here for every title, so callers pass plain text: a topic named "Q&A" becomes
// "Q&&A", and one escaped beforehand would be doubled again.
MenuEntry menuItem(const QString& title, const QString& symbol, const QString& action, bool enabled = true) {
    return MenuEntry{menuTitle(title), symbol, action, enabled};
}

// The pointer refers into the archive's own message list and must not be kept beyond a change to
// it.
const Message* messageAt(const ConversationModel& conversation, std::int64_t message) {
    const auto& messages = conversation.archive().messages;
    if (message < 0 || message >= std::int64_t(messages.size())) return nullptr;
    return &messages[static_cast<std::size_t>(message)];
}

}  // namespace

QList<MenuEntry> items(const ConversationModel& conversation, std::int64_t message) {
    const Message* m = messageAt(conversation, message);
    if (!m) return {};
    QList<MenuEntry> items{menuItem(QStringLiteral("Copy words"), QStringLiteral("doc.on.doc"), QStringLiteral("words")),
                           menuItem(QStringLiteral("Copy with name and time"), QStringLiteral("person.text.rectangle"),
                                    QStringLiteral("nameAndTime"))};
    // This is the same lookup copy makes for "session", so the entry appears only when there is a
    // session to copy.
    if (conversation.session(m->session))
        items << menuItem(QStringLiteral("Copy this conversation"), QStringLiteral("text.bubble"),
                          QStringLiteral("session"));
    items << menuItem(QStringLiteral("Select…"), QStringLiteral("checkmark.circle"), QStringLiteral("select"));
    if (const Topic* topic = conversation.topic(*m))
        items << menuItem(QStringLiteral("Topic: ") + QString::fromStdString(topic->title), {}, QStringLiteral("topic"),
                          false);
    return items;
}

std::optional<QString> copy(const ConversationModel& conversation, std::int64_t message, const QString& action) {
    const Message* m = messageAt(conversation, message);
    if (!m) return std::nullopt;
    const ThreadArchive& archive = conversation.archive();
    if (action == QLatin1String("words")) {
        Pasteboard::copyText(TimelineCopy::words(*m));
        return QStringLiteral("Words copied");
    }
    if (action == QLatin1String("nameAndTime")) {
        Pasteboard::copyText(TimelineCopy::withNameAndTime(archive, *m));
        return QStringLiteral("Copied with name and time");
    }
    if (action == QLatin1String("session")) {
        // If the session cannot be found, control falls through to the empty result and the
        // clipboard keeps its content.
        if (const Session* session = conversation.session(m->session)) {
            Pasteboard::copyText(TimelineCopy::session(archive, *session));
            return QStringLiteral("Conversation of that day copied");
        }
    }
    return std::nullopt;
}

}  // namespace saylark::app::MessageMenuItems
