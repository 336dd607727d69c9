/*
 * Divides as doubles, with a divisor of at least 1 to rule out division by zero.
 */
#include "conversation/TopicShare.hpp"

#include <algorithm>

namespace saylark::app {

double topicShare(const Topic& topic, const ExtractionReport& report) {
    return static_cast<double>(topic.messageCount) / std::max(1.0, static_cast<double>(report.messages));
}

}  // namespace saylark::app
