#pragma once
// Written stories: fixed, made-up conversations rather than random ones.
// "sample" is the conversation the application ships for a first look: the
// user and one friend over two years.

#include <string>

#include "makedb/AttachmentFiles.hpp"
#include "makedb/Manifest.hpp"
#include "makedb/RowWriter.hpp"

namespace saylark::makedb {

// True for the names writeStory knows.
bool isStory(const std::string& name);

// Writes the story's people, chats and messages.
void writeStory(const std::string& name, RowWriter& writer, AttachmentFiles& files, Manifest& manifest);

}  // namespace saylark::makedb
