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
    if (AttachmentFiles::storedFile(folder, a.preview)) return true;
    return a.kind == AttachmentKind::image && AttachmentFiles::checkSource(a).state == AttachmentFiles::SourceState::usable;
}

const Message* messageAt(const ConversationModel* model, qint64 i) {
    if (!model || i < 0 || i >= static_cast<qint64>(model->archive().messages.size())) return nullptr;
    return &model->archive().messages[static_cast<std::size_t>(i)];
}

const Attachment* attachmentAt(const ConversationModel* model, qint64 message, int index) {
    const Message* m = messageAt(model, message);
    if (!m || index < 0 || index >= static_cast<int>(m->attachments.size())) return nullptr;
    return &m->attachments[static_cast<std::size_t>(index)];
}

QVariant placeMap(const std::optional<Place>& place) {
    if (!place) return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("title"), RowFacts::placeTitle(*place)},
                       {QStringLiteral("symbol"), RowFacts::placeSymbol(*place)}};
}

}  // namespace

QVariantMap RowData::emptyRow() const {
    return {{QStringLiteral("system"), false},      {QStringLiteral("timeLabel"), false},
            {QStringLiteral("time"), QString()},    {QStringLiteral("text"), QString()},
            {QStringLiteral("hasText"), false},     {QStringLiteral("textMuted"), false},
            {QStringLiteral("cut"), false},
            {QStringLiteral("italic"), false},      {QStringLiteral("fromMe"), false},
            {QStringLiteral("startsGroup"), false}, {QStringLiteral("endsGroup"), false},
            {QStringLiteral("showName"), false},    {QStringLiteral("showAvatar"), false},
            {QStringLiteral("name"), QString()},    {QStringLiteral("colorIndex"), 0},
            {QStringLiteral("photo"), QString()},   {QStringLiteral("corners"), QVariantList{19, 19, 19, 19}},
            {QStringLiteral("reply"), QVariant::fromValue(nullptr)},
            {QStringLiteral("replyLine"), QString()},
            {QStringLiteral("attachments"), QVariantList()},
            {QStringLiteral("place"), QVariant::fromValue(nullptr)},
            {QStringLiteral("footer"), QString()},  {QStringLiteral("glyphs"), QStringList()},
            {QStringLiteral("reactionsText"), QString()}, {QStringLiteral("reactionsLine"), QString()},
            {QStringLiteral("service"), QString()}, {QStringLiteral("accessible"), QString()}};
}

QVariantMap RowData::common(ConversationModel& model, qint64 i) const {
    const ThreadArchive& archive = model.archive();
    const Message& m = archive.messages[static_cast<std::size_t>(i)];
    QVariantMap facts = emptyRow();
    facts[QStringLiteral("system")] = m.kind == MessageKind::system;
    facts[QStringLiteral("time")] = DateFormats::shared().time(m.date);
    facts[QStringLiteral("fromMe")] = m.fromMe;
    facts[QStringLiteral("startsGroup")] = model.startsGroup(i);
    facts[QStringLiteral("name")] = qs(senderName(archive, m));
    facts[QStringLiteral("colorIndex")] = model.senderColorIndex(m);
    facts[QStringLiteral("photo")] = model.senderPhotoAt(i).toString();
    facts[QStringLiteral("hasText")] = !m.text.empty() || m.attachments.empty();
    facts[QStringLiteral("textMuted")] = RowFacts::textIsSummary(m);
    facts[QStringLiteral("cut")] = RowFacts::isCut(m.text);
    facts[QStringLiteral("place")] = placeMap(m.place);
    QVariantList attachments;
    for (std::size_t a = 0; a < m.attachments.size(); ++a) {
        const Attachment& att = m.attachments[a];
        const bool picture = hasPicture(model.folder(), att);
        attachments << QVariantMap{
            {QStringLiteral("index"), static_cast<int>(a)},
            {QStringLiteral("name"), qs(att.name)},
            {QStringLiteral("symbol"), QString::fromUtf8(symbol(att.kind).data())},
            {QStringLiteral("details"), RowFacts::fileCardDetails(att)},
            {QStringLiteral("line"), RowFacts::transcriptAttachmentLine(att)},
            {QStringLiteral("previewUrl"),
             picture ? model.images()->preview(i, static_cast<int>(a)).toString() : QString()}};
    }
    facts[QStringLiteral("attachments")] = attachments;
    return facts;
}

QVariantMap RowData::bubble(ConversationModel* model, qint64 i) const {
    const Message* m = messageAt(model, i);
    if (!m) return emptyRow();
    const ThreadArchive& archive = model->archive();
    QVariantMap facts = common(*model, i);
    const bool starts = facts[QStringLiteral("startsGroup")].toBool();
    const bool ends = RowFacts::endsGroup(archive, i, model->startsGroup(i + 1));
    facts[QStringLiteral("timeLabel")] = RowFacts::showsTimeLabel(archive, i, calendar_);
    facts[QStringLiteral("endsGroup")] = ends;
    facts[QStringLiteral("text")] = RowFacts::shownText(previewText(*m));
    facts[QStringLiteral("italic")] = m->text.empty() && m->unsent;
    facts[QStringLiteral("showName")] = starts && archive.isGroup && !m->fromMe;
    facts[QStringLiteral("showAvatar")] = !m->fromMe && ends;
    const auto corners = RowFacts::bubbleCorners(m->fromMe, starts, ends);
    facts[QStringLiteral("corners")] = QVariantList{corners[0], corners[1], corners[2], corners[3]};
    if (const Message* target = RowFacts::replyTarget(archive, *m))
        facts[QStringLiteral("reply")] = QVariantMap{{QStringLiteral("name"), qs(senderName(archive, *target))},
                                                     {QStringLiteral("colorIndex"), model->senderColorIndex(*target)},
                                                     {QStringLiteral("text"), RowFacts::shownText(previewText(*target))}};
    if (!RowFacts::bubbleShowsPlace(*m)) facts[QStringLiteral("place")] = QVariant::fromValue(nullptr);
    facts[QStringLiteral("footer")] = RowFacts::bubbleFooter(*m);
    facts[QStringLiteral("glyphs")] = RowFacts::badgeGlyphs(*m);
    facts[QStringLiteral("reactionsText")] = RowFacts::reactionsAccessibility(*m);
    facts[QStringLiteral("accessible")] = RowFacts::bubbleAccessibility(archive, *m);
    return facts;
}

QVariantMap RowData::transcript(ConversationModel* model, qint64 i) const {
    const Message* m = messageAt(model, i);
    if (!m) return emptyRow();
    const ThreadArchive& archive = model->archive();
    QVariantMap facts = common(*model, i);
    facts[QStringLiteral("system")] = false;  // drawn like any other line
    facts[QStringLiteral("text")] = RowFacts::transcriptText(*m);
    if (m->service != Service::iMessage) facts[QStringLiteral("service")] = QString::fromUtf8(label(m->service).data());
    if (const Message* target = RowFacts::replyTarget(archive, *m))
        facts[QStringLiteral("replyLine")] = QStringLiteral("↪ ") + qs(senderName(archive, *target)) +
                                             QStringLiteral(": ") + RowFacts::shownText(previewText(*target));
    facts[QStringLiteral("reactionsLine")] = RowFacts::transcriptReactions(archive, *m);
    facts[QStringLiteral("accessible")] = RowFacts::bubbleAccessibility(archive, *m);
    return facts;
}

QString RowData::dayTitle(ConversationModel* model, qint64 day) const {
    if (!model || day < 0 || day >= static_cast<qint64>(model->days().size())) return {};
    return DateFormats::shared().longDay(model->days()[static_cast<std::size_t>(day)].date);
}

QVariantMap RowData::emptyCard() const {
    return {{QStringLiteral("date"), QString()}, {QStringLiteral("count"), QString()},
            {QStringLiteral("topics"), QVariantList()}, {QStringLiteral("quotes"), QVariantList()},
            {QStringLiteral("photos"), QVariantList()}};
}

QVariantMap RowData::journalCard(ConversationModel* model, qint64 day) const {
    if (!model || day < 0 || day >= static_cast<qint64>(model->days().size())) return emptyCard();
    const ThreadArchive& archive = model->archive();
    const DaySection& section = model->days()[static_cast<std::size_t>(day)];
    const JournalDay::Range range{section.first, section.last};
    QVariantMap card = emptyCard();
    card[QStringLiteral("date")] = DateFormats::shared().longDay(section.date);
    card[QStringLiteral("count")] = messageCountText(JournalDay::messageCount(archive, range));
    QVariantList topics;
    for (std::int64_t id : JournalDay::topics(archive, range, model->topicOfSession()))
        if (const Topic* topic = model->topic(id))
            topics << QVariantMap{{QStringLiteral("title"), qs(topic->title)},
                                  {QStringLiteral("symbol"), qs(topic->symbol)},
                                  {QStringLiteral("everyday"), topic->isEveryday},
                                  {QStringLiteral("colorIndex"), static_cast<int>(((topic->id % 8) + 8) % 8)}};
    card[QStringLiteral("topics")] = topics;
    QVariantList quotes;
    for (std::int64_t i : JournalDay::quotes(archive, range)) {
        const Message& m = archive.messages[static_cast<std::size_t>(i)];
        quotes << QVariantMap{{QStringLiteral("name"), qs(senderName(archive, m))},
                              {QStringLiteral("photo"), model->senderPhotoAt(i).toString()},
                              {QStringLiteral("fromMe"), m.fromMe},
                              {QStringLiteral("colorIndex"), model->senderColorIndex(m)},
                              {QStringLiteral("text"), RowFacts::shownText(previewText(m))}};
    }
    card[QStringLiteral("quotes")] = quotes;
    QVariantList photos;
    for (const auto& photo : JournalDay::photos(archive, range))
        photos << model->images()->preview(photo.message, static_cast<int>(photo.attachment)).toString();
    card[QStringLiteral("photos")] = photos;
    return card;
}

bool RowData::openAttachment(ConversationModel* model, qint64 message, int attachment) const {
    const Attachment* a = attachmentAt(model, message, attachment);
    if (!a) return false;
    return AttachmentOpener::open(AttachmentOpener::check(model->fileURL(*a), model->folder(), *a));
}

QString RowData::attachmentTooltip(ConversationModel* model, qint64 message, int attachment) const {
    const Attachment* a = attachmentAt(model, message, attachment);
    if (!a) return {};
    return AttachmentOpener::tooltip(AttachmentOpener::check(model->fileURL(*a), model->folder(), *a).verdict);
}

}  // namespace saylark::app
