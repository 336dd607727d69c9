#pragma once
// A topic's share of the conversation, as the topic cards draw it: its
// message count over the report's count of messages (system events left out),
// with a report below one message counted as one. Topic counts include system
// events, so a share can pass 1; the bar that draws it is clamped, the share
// itself is not. Pure; any thread.
#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app {

double topicShare(const Topic& topic, const ExtractionReport& report);

}  // namespace saylark::app
