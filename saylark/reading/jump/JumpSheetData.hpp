#pragma once
// The state of one jump sheet for QML: the plain day of its date field (a
// QDate, set from the field's grid by year, month and day only), the
// conversation's first and last day, the year sections of month cells, and
// the day index each choice leads to. Main thread only.
#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace saylark::app {

class ConversationModel;

class JumpSheetData : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("conversation/ConversationModel.hpp")
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY
                   conversationChanged)
    Q_PROPERTY(QDate exact READ exact NOTIFY exactChanged)
    Q_PROPERTY(QString exactText READ exactText NOTIFY exactChanged)
    // The field's day as plain numbers (month 1 to 12), free of time zones.
    Q_PROPERTY(int exactYear READ exactYear NOTIFY exactChanged)
    Q_PROPERTY(int exactMonth READ exactMonth NOTIFY exactChanged)
    Q_PROPERTY(int exactDay READ exactDay NOTIFY exactChanged)
    Q_PROPERTY(QDate first READ first NOTIFY conversationChanged)
    Q_PROPERTY(QDate last READ last NOTIFY conversationChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY conversationChanged)
    Q_PROPERTY(int latestIndex READ latestIndex NOTIFY conversationChanged)

public:
    explicit JumpSheetData(QObject* parent = nullptr) : QObject(parent) {}

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    QDate exact() const { return exact_; }
    QString exactText() const;
    int exactYear() const { return exact_.year(); }
    int exactMonth() const { return exact_.month(); }
    int exactDay() const { return exact_.day(); }
    QDate first() const { return first_; }
    QDate last() const { return last_; }
    QVariantList sections() const { return sections_; }
    // The last day, or 0 with fewer than two days.
    int latestIndex() const;

    // The field's date goes back to the last day (today without days).
    Q_INVOKABLE void reset();
    // From the grid: the day of year, month (1 to 12) and day, kept within
    // the conversation's first and last day.
    Q_INVOKABLE void setExact(int year, int month, int day);
    // Whether a day lies within the conversation's days.
    Q_INVOKABLE bool isInRange(int year, int month, int day) const;
    // "Go": the first day on or after the field's day; -1 without days.
    Q_INVOKABLE int goIndex() const;
    // A month cell: the first day on or after the month's first; -1 without days.
    Q_INVOKABLE int monthIndex(double monthSeconds) const;

signals:
    void conversationChanged();
    void exactChanged();

private:
    ConversationModel* conversation_ = nullptr;
    QDate exact_;
    QDate first_;
    QDate last_;
    QVariantList sections_;
};

}  // namespace saylark::app
