#pragma once
// The entries of a message's menu and the copies they make, shared by every
// list that offers the menu (the timeline, a session's page): "Copy words",
// "Copy with name and time", "Copy this conversation" (when the message has a
// session), "Select…" and the message's topic as a line that cannot be
// chosen. What "Select…" does is up to the list. Main thread only (copies
// write the clipboard).
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <optional>

namespace saylark::app {
class ConversationModel;
}

namespace saylark::app::MessageMenuItems {

// The entries for QML: maps of title, symbol, action and enabled. None for an
// index outside the messages.
QVariantList items(const ConversationModel& conversation, std::int64_t message);
// Runs a copy entry: writes the clipboard and gives the note that confirms it.
// Nothing for "select", the topic line, an unknown action or a bad index.
std::optional<QString> copy(const ConversationModel& conversation, std::int64_t message, const QString& action);

}  // namespace saylark::app::MessageMenuItems
