#pragma once
// The facts a row of the reading views draws, as typed values for QML: a
// message as a bubble (BubbleFacts) or as a transcript line
// (TranscriptFacts), and a day of the journal (DayCardFacts). Each is
// composed of smaller values (what every message row shows, its attachments,
// place, reply, the corner radii), never derived from one: QML reads a
// field of a field (`facts.message.fromMe`). A default value is what a row
// shows before it has a message or a day. RowData makes them; colours stay
// palette positions, so a change of appearance needs no new value. Plain
// values, equal memberwise; any thread.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>  // the sequences need QQmlPrivate
#include <QtQml/qqmlregistration.h>

namespace saylark::app {

// The radii of a bubble's corners.
struct CornerRadii {
    Q_GADGET
    QML_VALUE_TYPE(cornerRadii)
    Q_PROPERTY(double topLeft MEMBER topLeft)
    Q_PROPERTY(double topRight MEMBER topRight)
    Q_PROPERTY(double bottomRight MEMBER bottomRight)
    Q_PROPERTY(double bottomLeft MEMBER bottomLeft)

public:
    double topLeft = 19;
    double topRight = 19;
    double bottomRight = 19;
    double bottomLeft = 19;
    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// One attachment of a message row: a picture, or a file card (a line in the transcript).
struct AttachmentFacts {
    Q_GADGET
    QML_VALUE_TYPE(attachmentFacts)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString details MEMBER details)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(bool picture MEMBER picture)
    Q_PROPERTY(QUrl previewUrl MEMBER previewUrl)

public:
    int index = 0;         // its position among the message's attachments
    QString name;          // the file's name
    QString symbol;        // the symbol of its kind
    QString details;       // the file card's second line: kind, size, "in iCloud"
    QString line;          // the transcript's line: "Photo: IMG_1.jpg · 2 MB"
    bool picture = false;  // the row shows a picture rather than a file card
    QUrl previewUrl;       // the picture's address; empty without a picture
    friend bool operator==(const AttachmentFacts&, const AttachmentFacts&) = default;
};

// The place line under a message.
struct PlaceFacts {
    Q_GADGET
    QML_VALUE_TYPE(placeFacts)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString symbol MEMBER symbol)

public:
    QString title;   // the label, else the coordinate, else "Place"
    QString symbol;  // a camera for a photo's place, else a pin
    friend bool operator==(const PlaceFacts&, const PlaceFacts&) = default;
};

// The message a bubble replies to, quoted over its words.
struct ReplyFacts {
    Q_GADGET
    QML_VALUE_TYPE(replyFacts)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int colorIndex MEMBER colorIndex)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString name;        // its sender
    int colorIndex = 0;  // its sender's colour (-1: the accent)
    QString text;        // its words as a row shows them
    friend bool operator==(const ReplyFacts&, const ReplyFacts&) = default;
};

// What every message row shows, in either style.
struct MessageFacts {
    Q_GADGET
    QML_VALUE_TYPE(messageFacts)
    Q_PROPERTY(bool system MEMBER system)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(bool fromMe MEMBER fromMe)
    Q_PROPERTY(bool startsGroup MEMBER startsGroup)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int colorIndex MEMBER colorIndex)
    Q_PROPERTY(QUrl photo MEMBER photo)
    Q_PROPERTY(bool hasText MEMBER hasText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool textMuted MEMBER textMuted)
    Q_PROPERTY(bool cut MEMBER cut)
    Q_PROPERTY(QList<saylark::app::AttachmentFacts> attachments MEMBER attachments)
    Q_PROPERTY(bool hasPlace MEMBER hasPlace)
    Q_PROPERTY(saylark::app::PlaceFacts place MEMBER place)
    Q_PROPERTY(QString accessible MEMBER accessible)

public:
    bool system = false;       // drawn as a centred grey line (bubbles only)
    QString time;              // the time of day
    bool fromMe = false;       // sent by the archive's owner
    bool startsGroup = false;  // the first of a run of one sender's messages
    QString name;              // the sender's name
    int colorIndex = 0;        // the sender's colour (-1: the accent)
    QUrl photo;                // the sender's photo; empty without one
    bool hasText = false;      // the row shows words (a message without attachments always does)
    QString text;              // the words as the row shows them (at most RowFacts::kRowTextLimit characters)
    bool textMuted = false;    // the words stand in for an empty text
    bool cut = false;          // the words are longer than the row shows
    QList<AttachmentFacts> attachments;
    bool hasPlace = false;  // the row shows a place line
    PlaceFacts place;
    QString accessible;  // the row's accessibility text
    friend bool operator==(const MessageFacts&, const MessageFacts&) = default;
};

// A message as a chat bubble.
struct BubbleFacts {
    Q_GADGET
    QML_VALUE_TYPE(bubbleFacts)
    Q_PROPERTY(saylark::app::MessageFacts message MEMBER message)
    Q_PROPERTY(bool timeLabel MEMBER timeLabel)
    Q_PROPERTY(bool endsGroup MEMBER endsGroup)
    Q_PROPERTY(bool italic MEMBER italic)
    Q_PROPERTY(bool showName MEMBER showName)
    Q_PROPERTY(bool showAvatar MEMBER showAvatar)
    Q_PROPERTY(saylark::app::CornerRadii corners MEMBER corners)
    Q_PROPERTY(bool hasReply MEMBER hasReply)
    Q_PROPERTY(saylark::app::ReplyFacts reply MEMBER reply)
    Q_PROPERTY(QString footer MEMBER footer)
    Q_PROPERTY(QList<QString> glyphs MEMBER glyphs)  // as QML declares a list<string>
    Q_PROPERTY(QString reactionsText MEMBER reactionsText)

public:
    MessageFacts message;
    bool timeLabel = false;   // a time label stands above the bubble
    bool endsGroup = false;   // the last of a run of one sender's messages
    bool italic = false;      // the words stand for an unsent message
    bool showName = false;    // the sender's name stands above (groups, others' first bubble)
    bool showAvatar = false;  // the sender's avatar stands beside (others' last bubble)
    CornerRadii corners;
    bool hasReply = false;  // a quote of the message replied to stands above the words
    ReplyFacts reply;
    QString footer;         // "Edited", "Sent with <effect>"; empty for none
    QStringList glyphs;     // the reaction badges' glyphs, at most four
    QString reactionsText;  // every reaction, for accessibility
    friend bool operator==(const BubbleFacts&, const BubbleFacts&) = default;
};

// A message as a line of a written transcript.
struct TranscriptFacts {
    Q_GADGET
    QML_VALUE_TYPE(transcriptFacts)
    Q_PROPERTY(saylark::app::MessageFacts message MEMBER message)
    Q_PROPERTY(QString service MEMBER service)
    Q_PROPERTY(QString replyLine MEMBER replyLine)
    Q_PROPERTY(QString reactionsLine MEMBER reactionsLine)

public:
    MessageFacts message;
    QString service;        // the service's name beside the time; empty for the usual one
    QString replyLine;      // "↪ name: words" of the message replied to; empty for none
    QString reactionsLine;  // each reaction's glyph and name; empty for none
    friend bool operator==(const TranscriptFacts&, const TranscriptFacts&) = default;
};

// One of a journal day's topics, as a chip.
struct TopicChipFacts {
    Q_GADGET
    QML_VALUE_TYPE(topicChipFacts)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(bool everyday MEMBER everyday)
    Q_PROPERTY(int colorIndex MEMBER colorIndex)

public:
    QString title;
    QString symbol;
    bool everyday = false;  // drawn muted, not in the topic's colour
    int colorIndex = 0;     // the topic's colour
    friend bool operator==(const TopicChipFacts&, const TopicChipFacts&) = default;
};

// A quotation on a journal day's card.
struct QuoteFacts {
    Q_GADGET
    QML_VALUE_TYPE(quoteFacts)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QUrl photo MEMBER photo)
    Q_PROPERTY(bool fromMe MEMBER fromMe)
    Q_PROPERTY(int colorIndex MEMBER colorIndex)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString name;  // the sender's name
    QUrl photo;    // the sender's photo; empty without one
    bool fromMe = false;
    int colorIndex = 0;  // the sender's colour (-1: the accent)
    QString text;        // the words as a row shows them
    friend bool operator==(const QuoteFacts&, const QuoteFacts&) = default;
};

// One day of the journal.
struct DayCardFacts {
    Q_GADGET
    QML_VALUE_TYPE(dayCardFacts)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString count MEMBER count)
    Q_PROPERTY(QList<saylark::app::TopicChipFacts> topics MEMBER topics)
    Q_PROPERTY(QList<saylark::app::QuoteFacts> quotes MEMBER quotes)
    Q_PROPERTY(QList<QUrl> photos MEMBER photos)

public:
    QString date;                  // the long date
    QString count;                 // "12 messages"
    QList<TopicChipFacts> topics;  // the day's topics
    QList<QuoteFacts> quotes;      // one from each of its first three sessions
    QList<QUrl> photos;            // up to four of its pictures
    friend bool operator==(const DayCardFacts&, const DayCardFacts&) = default;
};

// The lists above, as QML sequences.
struct AttachmentFactsList {
    Q_GADGET
    QML_FOREIGN(QList<saylark::app::AttachmentFacts>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(saylark::app::AttachmentFacts)
};
struct TopicChipFactsList {
    Q_GADGET
    QML_FOREIGN(QList<saylark::app::TopicChipFacts>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(saylark::app::TopicChipFacts)
};
struct QuoteFactsList {
    Q_GADGET
    QML_FOREIGN(QList<saylark::app::QuoteFacts>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(saylark::app::QuoteFacts)
};

}  // namespace saylark::app
