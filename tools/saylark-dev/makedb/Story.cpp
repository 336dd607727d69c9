/*
 * Recognises no story: every name gets false, and writing one does nothing.
 */
#include "tools/saylark-dev/makedb/Story.hpp"

namespace saylark::makedb {

bool isStory(const std::string&) { return false; }

void writeStory(const std::string&, RowWriter&, AttachmentFiles&, Manifest&) {}

}  // namespace saylark::makedb
