/*
 * Holds the light and dark value of each colour role and serves them through one shared Palette.
 * Getters look colours up afresh from the current dark flag, so changing the flag and emitting
 * changed() is enough to recolour bound views.
 */
#include "design/Palette.hpp"

#include <QQmlEngine>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app {

// fromRgb ignores the alpha byte, so plain 0xRRGGBB values come out opaque.
QColor AdaptiveColor::resolve(bool isDark) const { return QColor::fromRgb(static_cast<QRgb>(isDark ? dark : light)); }

// The index is unchecked, so a new Role needs its row at the same position and a larger roleCount;
// a row too few still compiles and leaves a zero entry at the end.
const AdaptiveColor& Palette::values(Role role) {
    // Indexed by Role, in its order.
    static constexpr std::array<AdaptiveColor, roleCount> table{{
        {0xF2F4F9, 0x070A12},  // background
        {0xFFFFFF, 0x0E121B},  // surface
        {0xFFFFFF, 0x131826},  // surfaceRaised
        {0xE9EDF5, 0x1A2030},  // fill
        {0xE1E6EF, 0x1F2533},  // border
        {0x0B1020, 0xF5F7FC},  // ink
        {0x46506A, 0xB4BCCD},  // inkSecondary
        {0x6F7890, 0x8A93A8},  // inkMuted
        {0x3E68DE, 0x7F9BFF},  // accent
        {0xE7EDFC, 0x16213F},  // accentSoft
        {0xFFE7A3, 0x5A4A12},  // highlight
        {0x7C3AED, 0xA78BFA},  // violet
        {0x0F8F83, 0x2DD4BF},  // teal
        {0xE0561B, 0xFF9A6B},  // orange
        {0xB0479F, 0xF0ABFC},  // orchid
        {0xB45309, 0xF5B041},  // amber
        {0x15803D, 0x4ADE80},  // green
        {0x0369A1, 0x7DD3FC},  // sky
        {0xE11D48, 0xFB7185},  // rose
        {0xC62828, 0xFF7A6E},  // errorRed
    }};
    return table[static_cast<std::size_t>(role)];
}

Palette* Palette::instance() {
    static Palette* palette = new Palette();  // lives as long as the process
    return palette;
}

Palette* Palette::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine could delete the object that C++ callers share through
    // instance().
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void Palette::setDark(bool isDark) {
    if (dark_ == isDark) return;
    // Stored before the signal, because bindings read the colours again while it is emitted.
    dark_ = isDark;
    emit changed();
}

QVariantList Palette::topicColors() const {
    QVariantList list;
    for (int i = 0; i < 8; ++i) list.append(topicColorAt(i));
    return list;
}

QColor Palette::topicColorAt(qint64 index) const {
    // C++ remainders keep the sign, hence the second step: -3 gives -3, then 5, which is green.
    // Reducing before the cast keeps large ids in range.
    const auto position = static_cast<int>(((index % 8) + 8) % 8);
    return at(static_cast<Role>(firstTopicRole + position));
}

QColor topicColor(bool isEveryday, qint64 id) {
    if (isEveryday) return Palette::instance()->inkMuted();
    return Palette::instance()->topicColorAt(id);
}

QColor topicColor(const Topic& topic) { return topicColor(topic.isEveryday, topic.id); }

}  // namespace saylark::app
