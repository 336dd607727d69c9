// The design system: palette values in both appearances, text-size factors,
// the font helper's faces, year ranges, topic colours and the symbol table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>
#include <QRawFont>
#include <QSettings>
#include <QTextCursor>
#include <QTextDocument>

#include "design/Design.hpp"
#include "design/DateFormats.hpp"
#include "design/Fonts.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Palette.hpp"
#include "design/Symbols.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"
#include "conversation/overview/MonthChart.hpp"
#include "conversation/search/SearchSnippet.hpp"

namespace saylark::app {
namespace {

// Checks colours, text sizes, font faces and symbols through the same calls the application makes.
// Preference tests write to QSettings, call reload on the shared DisplayPrefs instance and only
// then read the effect through Palette, appFont or MonthChart; without the reload the stored value
// would not be picked up. Settings and instance outlive a test, so PrefsGuard clears both keys and
// reloads on every way out, including an early return from an ASSERT. The face and symbol tests
// compare what Qt draws with the font files installed.
struct PrefsGuard {
    ~PrefsGuard() {
        QSettings().remove(DisplayPrefs::themeKey);
        QSettings().remove(DisplayPrefs::textStepKey);
        // Reloading has to follow the removals, or the shared instance would carry this test's
        // values into the next one.
        DisplayPrefs::instance()->reload();
    }
};

TEST(DesignSystem, AdaptiveColoursFollowTheAppearanceFixedOnesDoNot) {
    PrefsGuard guard;
    // The pointer is fetched once and read in both appearances, so a colour has to be worked out
    // anew after each reload.
    Palette* p = Palette::instance();
    QSettings().setValue(DisplayPrefs::themeKey, "light");
    DisplayPrefs::instance()->reload();
    EXPECT_EQ(p->ink(), QColor("#0B1020"));
    EXPECT_EQ(p->teal(), QColor("#0F8F83"));
    QSettings().setValue(DisplayPrefs::themeKey, "dark");
    DisplayPrefs::instance()->reload();
    EXPECT_EQ(p->ink(), QColor("#F5F7FC"));
    EXPECT_EQ(p->background(), QColor("#070A12"));
    EXPECT_EQ(p->rose(), QColor("#FB7185"));
    EXPECT_EQ(p->accentFixed(), QColor("#3E68DE"));
    EXPECT_EQ(p->topicColors().size(), 8);
}

TEST(DesignSystem, StoredStepsScaleTheBrandFaces) {
    PrefsGuard guard;
    struct Case {
        QVariant stored;
        double factor;
        int effective;
    };
    // No stored value, a negative one and text that is no number all fall back to step 2, factor
    // 1.0. A stored 12 stays step 12, but its factor stops at the 1.8 of step 8.
    const Case cases[] = {
        {QVariant(), 1.0, 2}, {0, 0.85, 0}, {8, 1.8, 8}, {12, 1.8, 12}, {-1, 1.0, 2}, {QStringLiteral("big"), 1.0, 2},
    };
    for (const Case& c : cases) {
        // The unset case must remove the key, as a value left from earlier would be read in its
        // place.
        if (c.stored.isValid()) QSettings().setValue(DisplayPrefs::textStepKey, c.stored);
        else QSettings().remove(DisplayPrefs::textStepKey);
        DisplayPrefs::instance()->reload();
        EXPECT_DOUBLE_EQ(DisplayPrefs::instance()->textFactor(), c.factor) << c.stored.toString().toStdString();
        EXPECT_EQ(DisplayPrefs::instance()->effectiveStep(), c.effective);
        // The size is given in pixels and scaled before the change to points: 10 at step 0 is 8.5
        // pixels.
        EXPECT_DOUBLE_EQ(appFont(Design::Regular, 10).pointSizeF(), 10 * c.factor * Fonts::kPointsPerPixel);
    }
    QSettings().setValue(DisplayPrefs::textStepKey, 4);
    DisplayPrefs::instance()->reload();
    const QFont bold = appFont(Design::Bold, 15);
    // Step 4 has the factor 1.2, so 15 pixels become 18.
    EXPECT_DOUBLE_EQ(bold.pointSizeF(), 18 * Fonts::kPointsPerPixel);
    // The sizes above hold with any font; the face names can be checked only once the brand fonts
    // are registered.
    if (Fonts::registerBrandFonts()) {
        EXPECT_EQ(QFontInfo(bold).family(), QStringLiteral("Inter"));
        EXPECT_EQ(QFontInfo(bold).styleName(), QStringLiteral("Bold"));
        EXPECT_EQ(QFontInfo(appFont(Design::Semibold, 12)).styleName(), QStringLiteral("SemiBold"));
        EXPECT_EQ(QFontInfo(appFont(Design::Display, 12)).family(), QStringLiteral("Inter Display"));
    }
}

// A search hit's span asks for weight 600 over the regular face: the span's
// characters come out in the semibold face of the same family.
TEST(DesignSystem, RichTextSpansTakeTheirWeightWithTheAppFont) {
    if (!Fonts::registerBrandFonts()) GTEST_SKIP() << "the brand faces are not installed";
    QTextDocument document;
    document.setDefaultFont(richTextFont(Design::Regular, 15));
    document.setHtml(
        SearchSnippet::highlighted(QStringLiteral("a word here"), QStringLiteral("word"), Qt::black, Qt::yellow));
    const auto faceAt = [&](int position) {
        QTextCursor cursor(&document);
        // charFormat describes the character before the cursor, so the cursor goes one place past
        // the character asked about.
        cursor.setPosition(position + 1);
        return QFontInfo(cursor.charFormat().font());
    };
    // In "a word here" place 3 is the o of "word", while 0 and 8 are letters outside the hit.
    EXPECT_EQ(faceAt(3).family(), QStringLiteral("Inter"));
    EXPECT_EQ(faceAt(3).styleName(), QStringLiteral("SemiBold"));
    EXPECT_EQ(faceAt(0).styleName(), QStringLiteral("Regular"));
    EXPECT_EQ(faceAt(8).styleName(), QStringLiteral("Regular"));
}

// The chart's axis labels grow with the text, as every other text does.
TEST(DesignSystem, ChartLabelsFollowTheTextStep) {
    PrefsGuard guard;
    // Labels start from 11 pixels and are rounded to whole ones: step 8 gives 11 * 1.8 = 19.8, so
    // 20, and step 0 gives 9.35, so 9.
    for (const auto& [step, pixels] : {std::pair{2, 11}, std::pair{8, 20}, std::pair{0, 9}}) {
        QSettings().setValue(DisplayPrefs::textStepKey, step);
        DisplayPrefs::instance()->reload();
        EXPECT_EQ(MonthChart::labelFont(QFont()).pixelSize(), pixels) << "step " << step;
    }
}

TEST(DesignSystem, ControlsStepAndToggleAsStored) {
    PrefsGuard guard;
    DisplayPrefs* prefs = DisplayPrefs::instance();
    QSettings().remove(DisplayPrefs::textStepKey);
    prefs->reload();
    // With nothing stored the step counts as 2, so the first press stores 3.
    prefs->larger();
    EXPECT_EQ(QSettings().value(DisplayPrefs::textStepKey).toInt(), 3);
    // Six more presses from 3 would reach 9; the step stops at 8.
    for (int i = 0; i < 6; ++i) prefs->larger();
    EXPECT_EQ(prefs->textStep(), 8);
    EXPECT_FALSE(prefs->canGrow());
    QSettings().setValue(DisplayPrefs::textStepKey, 12);
    prefs->reload();
    EXPECT_TRUE(prefs->canGrow());
    // From a stored 12 the step goes down by one, to 11, and does not jump back to 8.
    prefs->smaller();
    EXPECT_EQ(prefs->textStep(), 11);

    QSettings().setValue(DisplayPrefs::themeKey, "Light");  // not exactly "light": follows the system
    prefs->reload();
    prefs->setSystemDark(true);
    EXPECT_TRUE(prefs->dark());
    // The toggle turns round what is shown, not what is stored: the system is dark, so "light" is
    // written.
    prefs->toggleTheme();
    EXPECT_EQ(QSettings().value(DisplayPrefs::themeKey).toString(), QStringLiteral("light"));
    EXPECT_FALSE(Palette::instance()->dark());
    prefs->toggleTheme();
    EXPECT_EQ(prefs->theme(), QStringLiteral("dark"));
    // The guard removes only the two stored keys, so the system flag set above is put back here.
    prefs->setSystemDark(false);
}

TEST(DesignSystem, AnUnsetThemeFollowsTheSystemPaletteWhileRunning) {
    PrefsGuard guard;
    DisplayPrefs* prefs = DisplayPrefs::instance();
    QSettings().remove(DisplayPrefs::themeKey);
    prefs->reload();
    const QPalette saved = QGuiApplication::palette();
    QPalette night = saved;
    // The window colour decides: a near-black one means dark. No reload is called, so the change
    // has to arrive from the application's palette itself.
    night.setColor(QPalette::Window, QColor(20, 20, 24));
    QGuiApplication::setPalette(night);
    EXPECT_TRUE(prefs->dark());
    EXPECT_TRUE(Palette::instance()->dark());
    QPalette day = saved;
    day.setColor(QPalette::Window, QColor(240, 240, 240));
    QGuiApplication::setPalette(day);
    EXPECT_FALSE(prefs->dark());
    // The palette belongs to the whole application and must be restored for later tests; the
    // checks above are EXPECTs, so this line is reached even when one fails.
    QGuiApplication::setPalette(saved);
}

TEST(DesignSystem, YearRangesAndTopicColours) {
    constexpr double kDay = 86400;
    const double dec31of2019 = 599184000 - kDay / 2;  // 2019-12-31 12:00 UTC
    const double jan1of2024 = 725760000 + 60;         // 2024-01-01 00:01 UTC
    EXPECT_EQ(yearRangeText(Date{jan1of2024}, Date{jan1of2024 + 100 * kDay}), QStringLiteral("2024"));
    EXPECT_EQ(yearRangeText(Date{dec31of2019}, Date{jan1of2024}), QStringLiteral("2019\u20132024"));
    // The dates are not put in order: an end before the start prints as it was given.
    EXPECT_EQ(yearRangeText(Date{jan1of2024}, Date{dec31of2019}), QStringLiteral("2024\u20132019"));

    // The everyday flag outranks the id. Without it an id picks a colour, and 9 still gets one
    // though the palette lists only eight.
    EXPECT_EQ(topicColor(true, 3), Palette::instance()->inkMuted());
    EXPECT_EQ(topicColor(false, 9), Palette::instance()->teal());
    EXPECT_EQ(topicColor(false, 8), Palette::instance()->violet());
    Topic topic;
    topic.id = 3;
    topic.isEveryday = true;
    EXPECT_EQ(topicColor(topic), Palette::instance()->inkMuted());
    topic.id = 9;
    topic.isEveryday = false;
    EXPECT_EQ(topicColor(topic), Palette::instance()->teal());
}

// The weight class a face's file states (its OS/2 table), 0 when it has none.
int weightClass(const QRawFont& face) {
    const QByteArray table = face.fontTable("OS/2");
    // A face without the table yields an empty array, and the weight needs bytes 4 and 5.
    if (table.size() < 6) return 0;
    // The two bytes are stored high byte first: 2 and 88 give 2 * 256 + 88 = 600. The casts keep a
    // byte above 127 from turning negative where char is signed.
    return (static_cast<unsigned char>(table[4]) << 8) | static_cast<unsigned char>(table[5]);
}

// Every face file installed (the brand's and the symbol face) is the one its
// PostScript name picks, and the font asks for the weight the file states.
TEST(DesignSystem, EachInstalledFaceIsTheOneItsPostScriptNamePicks) {
    // Unregistered faces would be replaced by some substitute and every comparison below would
    // fail, so the test stops here.
    ASSERT_TRUE(Fonts::registerBrandFonts());
    int faces = 0;
    for (const char* folderName : {"Fonts", "Symbols"}) {
        const QDir folder(QString::fromStdString((ResourcePaths::brandAssets() / folderName).string()));
        for (const QString& file : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
            SCOPED_TRACE(file.toStdString());
            const QRawFont installed(folder.filePath(file), 15);
            ASSERT_TRUE(installed.isValid());
            // The file's base name is passed as the PostScript name, so a face file has to be
            // named exactly after it.
            const QFont font = Fonts::face(QFileInfo(file).completeBaseName().toStdString(), 15);
            // fromFont gives the face Qt really settles on, which can differ from the one the
            // QFont asks for.
            const QRawFont drawn = QRawFont::fromFont(font);
            EXPECT_EQ(drawn.familyName(), installed.familyName());
            EXPECT_EQ(drawn.styleName(), installed.styleName());
            EXPECT_EQ(font.styleName(), installed.styleName());
            EXPECT_EQ(font.weight(), weightClass(installed));
            ++faces;
        }
    }
    // The exact count also catches an empty or missing folder, where the loops would check
    // nothing; adding or removing a face file means changing it.
    EXPECT_EQ(faces, 8);
}

// The symbols draw with our copy of the icon font, under a family no copy of
// the system's has, with the system's glyphs at the same code points.
TEST(DesignSystem, SymbolsDrawWithOurCopyOfTheIconFont) {
    ASSERT_EQ(Symbols::fontFamily(), QStringLiteral("Saylark Symbols"));
    QFont font(Symbols::fontFamily());
    // Both fonts are loaded at 16 pixels because outlines scale with the size and would otherwise
    // never match.
    font.setPixelSize(16);
    const QRawFont drawn = QRawFont::fromFont(font);
    EXPECT_EQ(drawn.familyName(), Symbols::fontFamily());
    const QRawFont system(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"), 16);
    ASSERT_TRUE(system.isValid());
    EXPECT_EQ(system.familyName(), QStringLiteral("Material Icons"));
    for (const char* name : {"trash", "chevron.right", "magnifyingglass", "person.3.fill", "doc.plaintext", "moon"}) {
        SCOPED_TRACE(name);
        const char32_t point = Symbols::codePoint(name);
        const QString text = QString::fromUcs4(&point, 1);
        ASSERT_TRUE(drawn.supportsCharacter(point));
        const QList<quint32> ours = drawn.glyphIndexesForString(text);
        const QList<quint32> theirs = system.glyphIndexesForString(text);
        // The outlines are compared by index next, so the test stops unless both fonts give the
        // character the same glyph number.
        ASSERT_EQ(ours, theirs);
        EXPECT_EQ(drawn.pathForGlyph(ours.front()), system.pathForGlyph(theirs.front()));
    }
}

TEST(DesignSystem, EverySymbolTheRecordsCanNameHasAGlyph) {
    const char* names[] = {// views
                           "trash", "person.3.fill", "chevron.right", "plus.bubble", "sun.max", "moon",
                           // collections
                           "photo.on.rectangle", "link", "mappin.and.ellipse", "calendar", "dollarsign.circle",
                           "waveform", "doc", "questionmark.bubble",
                           // topics and areas of life
                           "fork.knife", "airplane", "house", "briefcase", "heart", "figure.2.and.child.holdinghands",
                           "cross.case", "car", "gift", "pawprint", "sportscourt", "figure.run", "music.note", "film",
                           "cart", "graduationcap", "iphone", "cloud.sun", "text.bubble",
                           "bubble.left.and.bubble.right", "party.popper", "bag"};
    // isKnown is asked because codePoint answers an unknown name with the fallback, which would
    // hide a missing entry.
    for (const char* name : names) EXPECT_TRUE(Symbols::isKnown(name)) << name;
    EXPECT_EQ(Symbols::codePoint("no.such.symbol"), Symbols::fallback);
    EXPECT_NE(Symbols::codePoint("trash"), Symbols::codePoint("moon"));
    EXPECT_FALSE(Symbols::fontFamily().isEmpty()) << "the icon font is installed";
}

}  // namespace
}  // namespace saylark::app
