/*
 * Turns archive records into plain value structs for the timeline's rows: a message as a bubble or
 * a transcript line, a day as a title or a card. Both message styles start from the same shared
 * facts, then set the text and override what their style shows differently. The entry points check
 * the model and the index first and answer with an empty value or false, so the helpers behind
 * them can index directly. Opening an attachment and asking for its tooltip run the same check, so
 * both follow one rule.
 */
#include "reading/timeline/RowData.hpp"

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "library/AttachmentFiles.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/ConversationModel.hpp"
#include "design/DateFormats.hpp"
#include "design/CountTexts.hpp"
#include "reading/timeline/AttachmentOpener.hpp"
#include "reading/timeline/JournalDay.hpp"
#include "reading/timeline/RowFacts.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Whether the row shows a picture for the attachment: decided from the
// stored names, a stat of the files and a source picture's header, as the
// image provider will look for them, so the row's height is known before
// anything is decoded. A source file that is not its picture is a file card.
bool hasPicture(const fs::path& folder, const Attachment& a) {
    // A stored preview counts for any kind of attachment. The source file is checked only for
    // images, and only when no preview was found, which spares the other rows that work.
    if (AttachmentFiles::storedFile(folder, a.preview)) return true;
    return a.kind == AttachmentKind::image &&
           AttachmentFiles::checkSource(a).state == AttachmentFiles::SourceState::usable;
}

const Message* messageAt(const ConversationModel* model, qint64 i) {
    // The null test must come before the archive is touched, and the size is compared as signed so
    // that a negative index cannot turn into a huge unsigned one.
    if (!model || i < 0 || i >= static_cast<qint64>(model->archive().messages.size())) return nullptr;
    return &model->archive().messages[static_cast<std::size_t>(i)];
}

const Attachment* attachmentAt(const ConversationModel* model, qint64 message, int index) {
    const Message* m = messageAt(model, message);
    if (!m || index < 0 || index >= static_cast<int>(m->attachments.size())) return nullptr;
    return &m->attachments[static_cast<std::size_t>(index)];
}

// The facts every message row shows, in either style.
MessageFacts messageFacts(const ConversationModel& model, qint64 i) {
    const ThreadArchive& archive = model.archive();
    // Indexed without a check: callers must have got a message from messageAt for this index
    // first.
    const Message& m = archive.messages[static_cast<std::size_t>(i)];
    MessageFacts facts;
    facts.system = m.kind == MessageKind::system;
    facts.time = DateFormats::shared().time(m.date);
    facts.fromMe = m.fromMe;
    facts.startsGroup = model.startsGroup(i);
    facts.name = qs(senderName(archive, m));
    facts.colorIndex = model.senderColorIndex(m);
    facts.photo = model.senderPhotoAt(i);
    // False only for a message that has attachments and no text. One with neither still counts as
    // having text, so its row has a place for the words that bubble or transcript fill in later.
    facts.hasText = !m.text.empty() || m.attachments.empty();
    facts.textMuted = RowFacts::textIsSummary(m);
    facts.cut = RowFacts::isCut(m.text);
    if (m.place) {
        facts.hasPlace = true;
        facts.place = PlaceFacts{RowFacts::placeTitle(*m.place), RowFacts::placeSymbol(*m.place)};
    }
    for (std::size_t a = 0; a < m.attachments.size(); ++a) {
        const Attachment& att = m.attachments[a];
        // Looked up once because it can touch the disk; the flag and the picture's address both
        // use this answer, so they cannot disagree within a row.
        const bool picture = hasPicture(model.folder(), att);
        facts.attachments << AttachmentFacts{static_cast<int>(a),
                                             qs(att.name),
                                             QString::fromUtf8(symbol(att.kind).data()),
                                             RowFacts::fileCardDetails(att),
                                             RowFacts::transcriptAttachmentLine(att),
                                             picture,
                                             picture ? model.images()->preview(i, static_cast<int>(a)) : QUrl()};
    }
    facts.accessible = RowFacts::bubbleAccessibility(archive, m);
    return facts;
}

CornerRadii cornerRadii(const RowFacts::Corners& corners) {
    // Copied by position, so the order of the corners array and of the fields in CornerRadii must
    // stay matched.
    return CornerRadii{corners[0], corners[1], corners[2], corners[3]};
}

}  // namespace

BubbleFacts RowData::bubble(ConversationModel* model, qint64 i) const {
    const Message* m = messageAt(model, i);
    if (!m) return {};
    const ThreadArchive& archive = model->archive();
    BubbleFacts facts;
    facts.message = messageFacts(*model, i);
    const bool starts = facts.message.startsGroup;
    // Whether this message ends its group depends on whether the next one starts a new one. For
    // the last message that index is one past the end.
    const bool ends = RowFacts::endsGroup(archive, i, model->startsGroup(i + 1));
    facts.message.text = RowFacts::shownText(previewText(*m));
    // Only the flag is cleared; the place itself stays filled in, so hasPlace has to be read
    // first.
    if (!RowFacts::bubbleShowsPlace(*m)) facts.message.hasPlace = false;
    facts.timeLabel = RowFacts::showsTimeLabel(archive, i, calendar_);
    facts.endsGroup = ends;
    facts.italic = m->text.empty() && m->unsent;
    // In a group, the name goes on the first bubble of someone else's run and the avatar on the
    // last: of three in a row, the first has the name and the third the avatar, while a single
    // bubble has both. Outside groups the name is left out but the avatar remains.
    facts.showName = starts && archive.isGroup && !m->fromMe;
    facts.showAvatar = !m->fromMe && ends;
    facts.corners = cornerRadii(RowFacts::bubbleCorners(m->fromMe, starts, ends));
    if (const Message* target = RowFacts::replyTarget(archive, *m)) {
        facts.hasReply = true;
        facts.reply = ReplyFacts{qs(senderName(archive, *target)), model->senderColorIndex(*target),
                                 RowFacts::shownText(previewText(*target))};
    }
    facts.footer = RowFacts::bubbleFooter(*m);
    facts.glyphs = RowFacts::badgeGlyphs(*m);
    facts.reactionsText = RowFacts::reactionsAccessibility(*m);
    return facts;
}

TranscriptFacts RowData::transcript(ConversationModel* model, qint64 i) const {
    const Message* m = messageAt(model, i);
    if (!m) return {};
    const ThreadArchive& archive = model->archive();
    TranscriptFacts facts;
    facts.message = messageFacts(*model, i);
    facts.message.system = false;  // drawn like any other line
    facts.message.text = RowFacts::transcriptText(*m);
    // The service is named only when it is not iMessage; otherwise the field keeps its default.
    if (m->service != Service::iMessage) facts.service = QString::fromUtf8(label(m->service).data());
    if (const Message* target = RowFacts::replyTarget(archive, *m))
        facts.replyLine = QStringLiteral("↪ ") + qs(senderName(archive, *target)) + QStringLiteral(": ") +
                          RowFacts::shownText(previewText(*target));
    facts.reactionsLine = RowFacts::transcriptReactions(archive, *m);
    return facts;
}

QString RowData::dayTitle(ConversationModel* model, qint64 day) const {
    if (!model || day < 0 || day >= static_cast<qint64>(model->days().size())) return {};
    return DateFormats::shared().longDay(model->days()[static_cast<std::size_t>(day)].date);
}

DayCardFacts RowData::journalCard(ConversationModel* model, qint64 day) const {
    if (!model || day < 0 || day >= static_cast<qint64>(model->days().size())) return {};
    const ThreadArchive& archive = model->archive();
    const DaySection& section = model->days()[static_cast<std::size_t>(day)];
    const JournalDay::Range range{section.first, section.last};
    DayCardFacts card;
    card.date = DateFormats::shared().longDay(section.date);
    card.count = messageCountText(JournalDay::messageCount(archive, range));
    // Topic ids the model does not know are skipped. The last value of a chip folds the id into 0
    // to 7; the added 8 is needed because the C++ remainder keeps the sign: -3 stays -3, then
    // becomes 5, while 10 gives 2.
    for (std::int64_t id : JournalDay::topics(archive, range, model->topicOfSession()))
        if (const Topic* topic = model->topic(id))
            card.topics << TopicChipFacts{qs(topic->title), qs(topic->symbol), topic->isEveryday,
                                          static_cast<int>(((topic->id % 8) + 8) % 8)};
    // These indices come from the clamped day range, so they can be used on the messages directly.
    for (std::int64_t i : JournalDay::quotes(archive, range)) {
        const Message& m = archive.messages[static_cast<std::size_t>(i)];
        card.quotes << QuoteFacts{qs(senderName(archive, m)), model->senderPhotoAt(i), m.fromMe,
                                  model->senderColorIndex(m), RowFacts::shownText(previewText(m))};
    }
    // No limit is passed, so the default of four photos applies. They are chosen from the
    // archive's records alone, without the file lookups that hasPicture makes for message rows.
    for (const auto& photo : JournalDay::photos(archive, range))
        card.photos << model->images()->preview(photo.message, static_cast<int>(photo.attachment));
    return card;
}

bool RowData::openAttachment(ConversationModel* model, qint64 message, int attachment) const {
    const Attachment* a = attachmentAt(model, message, attachment);
    if (!a) return false;
    // The file is judged again at the moment of opening, so a verdict obtained earlier for the
    // tooltip is not reused after the file may have changed or gone.
    return AttachmentOpener::open(AttachmentOpener::check(model->fileURL(*a), model->folder(), *a));
}

QString RowData::attachmentTooltip(ConversationModel* model, qint64 message, int attachment) const {
    const Attachment* a = attachmentAt(model, message, attachment);
    if (!a) return {};
    // Only the verdict is used here; nothing is opened.
    return AttachmentOpener::tooltip(AttachmentOpener::check(model->fileURL(*a), model->folder(), *a).verdict);
}

}  // namespace saylark::app
