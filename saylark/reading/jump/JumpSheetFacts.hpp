#pragma once
// What the jump sheet shows: the year sections of the month cells (ICU month
// names, counts, shading) and the conversion between the date field's plain
// day and an instant of the current calendar. Main thread (each call makes
// its own ICU calendar; nothing is shared).
#include <QDate>
#include <QString>
#include <vector>

#include "SaylarkCore/base/Date.hpp"
#include "conversation/ConversationModel.hpp"

namespace saylark::app::JumpSheetFacts {

// The colour a cell's text takes: a role of the palette, so a change of
// appearance recolours the cells without asking again.
enum class Ink { white, ink, inkMuted };

struct MonthCell {
    int year = 0;
    int month = 0;  // 1 to 12
    Date date;      // the month's first instant
    std::int64_t count = 0;
    QString name;       // short month name
    QString countText;  // the count with grouping, or "—"
    Ink ink = Ink::inkMuted;
    bool filled = false;     // accent background (else the surface colour)
    double opacity = 1;      // of the accent background
    QString accessibleName;  // "March 2021, 42 messages"
    friend bool operator==(const MonthCell&, const MonthCell&) = default;
};

struct YearSection {
    int year = 0;
    std::vector<MonthCell> cells;  // January to December
    friend bool operator==(const YearSection&, const YearSection&) = default;
};

// One section per year of the month counts, newest first.
std::vector<YearSection> yearSections(const std::vector<MonthCount>& monthCounts);

// The first instant of a day of the current calendar.
Date startOf(QDate day);
// The day of the current calendar that holds an instant.
QDate dayOf(Date date);

}  // namespace saylark::app::JumpSheetFacts
