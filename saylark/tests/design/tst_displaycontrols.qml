import QtQuick
import QtTest
import Saylark.Design

// The toolbar's display control: text-size steps with their limits, and the
// theme switch that follows the appearance the window is drawn in.
Item {
    width: 300
    height: 100

    DisplayControls { id: controls }

    TestCase {
        name: "DisplayControls"
        when: windowShown

        function init() {
            while (DisplayPrefs.effectiveStep > 2) DisplayPrefs.smaller()
            while (DisplayPrefs.effectiveStep < 2) DisplayPrefs.larger()
        }

        function test_stepsStopAtTheirEnds() {
            const larger = findChild(controls, "largerText")
            const smaller = findChild(controls, "smallerText")
            for (let i = 0; i < 6; ++i) mouseClick(larger)
            compare(DisplayPrefs.textStep, 8)
            verify(!larger.enabled)
            mouseClick(larger)
            compare(DisplayPrefs.textStep, 8)
            for (let i = 0; i < 8; ++i) mouseClick(smaller)
            compare(DisplayPrefs.textStep, 0)
            verify(!smaller.enabled)
            verify(larger.enabled)
        }

        function test_fontsFollowTheStep() {
            mouseClick(findChild(controls, "largerText"))  // step 3: 1.1
            fuzzyCompare(Metrics.font(Design.Regular, 10).pointSize, 11 * 0.75, 0.01)
        }

        function test_themeToggleFollowsTheDrawnAppearance() {
            const toggle = findChild(controls, "themeToggle")
            const wasDark = DisplayPrefs.dark
            compare(toggle.Accessible.name, wasDark ? "Switch to light" : "Switch to dark")
            mouseClick(toggle)
            compare(DisplayPrefs.dark, !wasDark)
            compare(DisplayPrefs.theme, wasDark ? "light" : "dark")
            compare(AppPalette.ink, DisplayPrefs.dark ? "#f5f7fc" : "#0b1020")
            compare(toggle.symbol, DisplayPrefs.dark ? "sun.max" : "moon")
            mouseClick(toggle)
            compare(DisplayPrefs.dark, wasDark)
        }
    }
}
