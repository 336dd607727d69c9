#pragma once
// The state of one timeline view that outlives its delegates: the reading
// anchor (a plain member: rows write it as they come into view without any
// signal; the message a go-to, a jump or a restore places is the anchor, and
// the rows the view passes while it places it do not move it, so the anchor
// survives the rows being made anew by a change of style), the highlighted message, selection mode and the selection,
// the copy note and the export request; and the rules of opening, going to a message, jumping to a day and restoring
// the position after a style change. It never scrolls itself: it emits scrollRequested(row, mode, animated) with a list
// row and a ListView position mode, and the view places the row. Deferred steps go through a Scheduler (the event loop,
// or a test's manual clock); each captures the index it acts on. Main thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "conversation/ExportRequest.hpp"
#include "services/Scheduler.hpp"
#include "reading/timeline/MessageMenuItems.hpp"
#include "reading/timeline/TimelineRowsModel.hpp"
#include "library/LibraryItem.hpp"

namespace saylark::app {

class ConversationModel;
class LibraryStore;

class TimelineController : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("conversation/ConversationModel.hpp")
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY
                   conversationChanged)
    Q_PROPERTY(saylark::app::TimelineRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(saylark::app::PresentationStyles::Style style READ effectiveStyle NOTIFY styleChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(qint64 highlighted READ highlightedIndex NOTIFY highlightedChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    // Not valid while no export is asked for.
    Q_PROPERTY(saylark::app::ExportRequest exportRequest READ exportRequest NOTIFY exportChanged)

public:
    // ListView's position modes.
    enum Position { Beginning = 0, Center = 1, End = 2 };
    Q_ENUM(Position)
    static constexpr double kHighlightSeconds = 2.4;
    static constexpr double kDayJumpDelay = 0.25;
    static constexpr double kNoteSeconds = 1.8;

    // The controller of a conversation, made with it as its parent on first
    // use, so the reading position and the selection outlive the views.
    static TimelineController* of(ConversationModel* conversation, LibraryStore* library);

    explicit TimelineController(QObject* parent = nullptr);
    ~TimelineController() override;

    // Where style changes are saved; none in tests of the rules alone.
    void setLibrary(LibraryStore* library) { library_ = library; }

    // Tests pass a ManualClock; the controller does not own it.
    void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler ? scheduler : &loop_; }

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    TimelineRowsModel* rows() const { return rows_; }
    PresentationStyle effectiveStyle() const;
    bool selecting() const { return selecting_; }
    int selectedCount() const { return static_cast<int>(rows_->selected().size()); }
    qint64 highlightedIndex() const { return rows_->highlighted().value_or(-1); }
    QString note() const { return note_; }
    std::optional<std::int64_t> anchor() const { return anchor_; }

    // The style picker and journal cards; saved with the conversation, then
    // the position is restored.
    Q_INVOKABLE void setStyle(saylark::app::PresentationStyles::Style style);
    // The view is shown, with the screen's pending focus (-1: none).
    Q_INVOKABLE void open(qint64 focus);
    // The screen's pending focus changed; -1 does nothing.
    Q_INVOKABLE void takeFocus(qint64 focus);
    Q_INVOKABLE void goToMessage(qint64 message);
    Q_INVOKABLE void jumpToDay(qint64 day);
    // A row crossed the edge the list moves toward (not counted while the
    // view carries out a scroll request).
    Q_INVOKABLE void rowCameIntoView(int row);
    // A journal card was tapped: bubbles, with the day's first message centred.
    Q_INVOKABLE void openDay(qint64 day);
    // The list was relaid out (width, text size): put the anchor row back at
    // the edge it came in by (a ListView position mode).
    Q_INVOKABLE void keepAnchor(int mode);

    // Selection mode.
    Q_INVOKABLE void toggleSelecting();
    Q_INVOKABLE void cancelSelecting();
    Q_INVOKABLE void toggle(qint64 message);
    // Adds every message from the last toggled one through this one.
    Q_INVOKABLE void extendTo(qint64 message);
    Q_INVOKABLE void selectOnly(qint64 message);

    // Copies and notes.
    Q_INVOKABLE void copyAll();
    Q_INVOKABLE void copySelection();
    Q_INVOKABLE void copyMessages(const QVariantList& ids, const QString& note);
    Q_INVOKABLE void showNote(const QString& text);
    // The message menu: its items, and running one.
    Q_INVOKABLE QList<saylark::app::MenuEntry> menuItems(qint64 message) const;
    Q_INVOKABLE void runMenuItem(qint64 message, const QString& action);

    // Exports.
    Q_INVOKABLE void exportAll();
    Q_INVOKABLE void exportSelection();
    Q_INVOKABLE void clearExport();
    ExportRequest exportRequest() const { return export_; }

signals:
    void conversationChanged();
    void styleChanged();
    void selectionChanged();
    void highlightedChanged();
    void noteChanged();
    void exportChanged();
    void focusConsumed();
    void scrollRequested(int row, int mode, bool animated);

private:
    void styleWasChanged();
    void restoreAnchor();
    void scrollToMessage(std::int64_t message);
    void requestScroll(int row, Position mode, bool animated);
    void setHighlighted(std::optional<std::int64_t> message);
    void setSelecting(bool on);
    void requestExport(ExportRequest request);
    std::int64_t messageCount() const;
    void writeStyle(PresentationStyle style);

    ConversationModel* conversation_ = nullptr;
    TimelineRowsModel* rows_;
    EventLoopScheduler loop_;
    Scheduler* scheduler_ = &loop_;
    std::optional<std::int64_t> anchor_;
    bool placing_ = false;  // a scroll request is being carried out
    std::optional<std::int64_t> lastToggled_;
    bool selecting_ = false;
    QString note_;
    ExportRequest export_;
    QPointer<LibraryStore> library_;
};

// For QML: TimelineControllers.of(conversation, library).
class TimelineControllers : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("library/LibraryStore.hpp")
    QML_ELEMENT
    QML_SINGLETON
public:
    static TimelineControllers* create(QQmlEngine*, QJSEngine*) { return new TimelineControllers(); }
    Q_INVOKABLE saylark::app::TimelineController* of(saylark::app::ConversationModel* conversation,
                                                     saylark::app::LibraryStore* library) const {
        return TimelineController::of(conversation, library);
    }
};

}  // namespace saylark::app
