// The open conversation's attachment files and the photo viewer's caption.
#include "library/AttachmentFiles.hpp"
#include "conversation/ConversationModel.hpp"
#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "design/DateFormats.hpp"

namespace saylark::app {

// Searches folder_ on each call and keeps no result, so the answer follows what AttachmentFiles
// finds at that moment. An empty optional means that no file was found.
std::optional<std::filesystem::path> ConversationModel::fileURL(const Attachment& attachment) const {
    const auto found = AttachmentFiles::find(folder_, attachment);
    if (!found) return std::nullopt;
    return found->path;
}

// Without a file the result is a null QImage, which callers can tell by isNull. The decoding runs
// within the call, on the calling thread.
QImage ConversationModel::fullImage(const Attachment& attachment) const {
    const auto file = fileURL(attachment);
    return file ? AttachmentFiles::decodeImage(file->string(), AttachmentFiles::fullImagePixels) : QImage();
}

bool ConversationModel::isOriginalFile(const Attachment& attachment) const {
    return AttachmentFiles::isOriginalFile(folder_, attachment);
}

// Gathers what the viewer shows about one picture into a map whose keys are read by name, so
// renaming a key means changing its readers too. An unknown message or an attachment position out
// of range gives an empty map.
QVariantMap ConversationModel::viewerInfo(qint64 message, int attachment) const {
    const Message* m = messageAt(message);
    if (!m || attachment < 0 || static_cast<std::size_t>(attachment) >= m->attachments.size()) return {};
    const Attachment& a = m->attachments[static_cast<std::size_t>(attachment)];
    const auto file = fileURL(a);
    QString line = QString::fromStdString(a.name);
    // The size is left out when it is missing or empty, so no separator is left dangling. A full
    // line reads like "beach.jpg · 2 MB · preview".
    if (const auto size = sizeText(a); size && !size->empty())
        line += QStringLiteral(" · ") + QString::fromStdString(*size);
    if (!isOriginalFile(a)) line += QStringLiteral(" · preview");
    // Without a file: never saved here ("absent"), or a source file that is
    // not its own ("refused").
    const auto source = file ? AttachmentFiles::SourceState::usable : AttachmentFiles::checkSource(a).state;
    // The source is checked only when no file was found; otherwise it stands as usable, and
    // refused is false. Other states without a file end as "absent".
    const bool refused =
        source == AttachmentFiles::SourceState::untrusted || source == AttachmentFiles::SourceState::notPicture;
    return {
        {QStringLiteral("filePath"), file ? QString::fromStdString(file->string()) : QString()},
        {QStringLiteral("fileState"), file      ? QStringLiteral("file")
                                      : refused ? QStringLiteral("refused")
                                                : QStringLiteral("absent")},
        {QStringLiteral("name"), QString::fromStdString(a.name)},
        {QStringLiteral("fileLine"), line},
        {QStringLiteral("sender"), QString::fromStdString(senderName(*archive_, *m))},
        {QStringLiteral("senderPhoto"), senderPhotoAt(message)},
        {QStringLiteral("senderColor"), senderColor(*m)},
        {QStringLiteral("fromMe"), m->fromMe},
        {QStringLiteral("dateTime"), DateFormats::shared().dateTime(m->date)},
        {QStringLiteral("text"), QString::fromStdString(m->text)},
    };
}

bool ConversationModel::removePhoto(bool isMe, LibraryStore* library) {
    // Without a library the call returns false before setPhoto is reached; otherwise passing
    // nullopt in place of a photo asks for its removal.
    return library && setPhoto(isMe, std::nullopt, *library);
}

}  // namespace saylark::app
