#pragma once
// The reading style of a conversation: one enum for C++, for QML (as
// `PresentationStyle.Transcript`) and for the stored item, whose raw texts
// ("bubbles", "transcript", "journal") are read and written by LibraryItem
// alone. The values are the style picker's segments, in order. Constant;
// any thread.
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <array>

namespace saylark::app {
namespace PresentationStyles {
Q_NAMESPACE
QML_NAMED_ELEMENT(PresentationStyle)

enum class Style {
    Bubbles,     // each message a bubble on its side, the first choice
    Transcript,  // each message a line under its sender's name and time
    Journal,     // a card per day; opening one shows its messages as bubbles
};
Q_ENUM_NS(Style)

}  // namespace PresentationStyles

// What QML sees names the enum itself (PresentationStyles::Style in a
// Q_PROPERTY or Q_INVOKABLE): its type registrations do not follow the alias.
using PresentationStyle = PresentationStyles::Style;
inline constexpr std::array allPresentationStyles{PresentationStyle::Bubbles, PresentationStyle::Transcript,
                                                  PresentationStyle::Journal};

}  // namespace saylark::app
