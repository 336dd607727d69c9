#pragma once
// What each row of the reading views shows, for QML, asked once when a row
// is made (or reused for another message): typed facts (RowValues.hpp) of
// texts, flags, corner radii and palette positions (colours stay roles of the
// palette, so a change of appearance needs no new answer). The facts come
// from RowFacts and JournalDay over the conversation's archive and the
// model's queries; the picture URLs come from the conversation's image
// provider. An index outside the conversation answers the default facts.
// Main thread only.
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "SaylarkCore/platform/DateFormat.hpp"
#include "reading/timeline/RowValues.hpp"

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

class ConversationModel;

class RowData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static RowData* create(QQmlEngine*, QJSEngine*) { return new RowData(); }

    Q_INVOKABLE saylark::app::BubbleFacts bubble(saylark::app::ConversationModel* model, qint64 message) const;
    Q_INVOKABLE saylark::app::TranscriptFacts transcript(saylark::app::ConversationModel* model, qint64 message) const;
    // The long date of a day, as its header and its card show it.
    Q_INVOKABLE QString dayTitle(saylark::app::ConversationModel* model, qint64 day) const;
    Q_INVOKABLE saylark::app::DayCardFacts journalCard(saylark::app::ConversationModel* model, qint64 day) const;
    // A file card's tap: opens the attachment's file when that is safe.
    Q_INVOKABLE bool openAttachment(saylark::app::ConversationModel* model, qint64 message, int attachment) const;
    // Its tooltip: "Open", "Not on this computer", or why it is not opened.
    Q_INVOKABLE QString attachmentTooltip(saylark::app::ConversationModel* model, qint64 message, int attachment) const;

private:
    CurrentCalendar calendar_;  // for the time labels; main thread
};

}  // namespace saylark::app
