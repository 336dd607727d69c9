#pragma once
// The count texts every screen shares, in the user's locale ("1 message",
// "1,234 messages"). Any thread.
#include <QString>

namespace saylark::app {

// "1 message", "1,234 messages": the count with the locale's grouping.
QString messageCountText(qint64 count);
// "1 conversation", "12 conversations": the same for sessions.
QString conversationCountText(qint64 count);

}  // namespace saylark::app
