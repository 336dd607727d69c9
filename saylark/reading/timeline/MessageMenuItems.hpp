#pragma once
// The entries of a message's menu and the copies they make, shared by every
// list that offers the menu (the timeline, a session's page): "Copy words",
// "Copy with name and time", "Copy this conversation" (when the message has a
// session), "Select…" and the message's topic as a line that cannot be
// chosen. What "Select…" does is up to the list. Main thread only (copies
// write the clipboard).
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>  // the sequence needs QQmlPrivate
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>

namespace saylark::app {
class ConversationModel;
}

namespace saylark::app {

// One entry of a message's menu, for QML.
struct MenuEntry {
    Q_GADGET
    QML_VALUE_TYPE(menuEntry)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QString title;        // written for mnemonics: a literal "&" is "&&"
    QString symbol;       // empty for none
    QString action;       // what runMenuItem is given: "words", "select", ...
    bool enabled = true;  // the topic line cannot be chosen
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// The entries as a QML sequence.
struct MenuEntryList {
    Q_GADGET
    QML_FOREIGN(QList<saylark::app::MenuEntry>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(saylark::app::MenuEntry)
};

}  // namespace saylark::app

namespace saylark::app::MessageMenuItems {

// The entries in their order. None for an index outside the messages.
QList<MenuEntry> items(const ConversationModel& conversation, std::int64_t message);
// Runs a copy entry: writes the clipboard and gives the note that confirms it.
// Nothing for "select", the topic line, an unknown action or a bad index.
std::optional<QString> copy(const ConversationModel& conversation, std::int64_t message, const QString& action);

}  // namespace saylark::app::MessageMenuItems
