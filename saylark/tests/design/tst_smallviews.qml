import QtQuick
import QtTest
import Saylark.Design

// The shared small views' edge cases: avatars without a readable picture,
// the logo mark's least height, captions in capitals, chip colours.
Item {
    width: 400
    height: 400

    Avatar { id: unreadable; name: "Jordan Avery"; photoPath: "/nonexistent/them.jpg"; size: 48; tint: AppPalette.teal }
    Avatar { id: noLetters; name: "+1 555 0100"; size: 48 }
    Avatar { id: me; name: "Me"; size: 48; isMe: true; tint: AppPalette.teal }
    MakerMark { id: small; markHeight: 16 }
    MakerMark { id: tall; markHeight: 40 }
    Eyebrow { id: caption; caption: "Saved conversations" }
    Chip { id: plainSelected; text: "All"; selected: true }
    Chip { id: tintedIdle; text: "Photos"; tint: AppPalette.orange }

    TestCase {
        name: "SmallViews"
        when: windowShown

        function test_avatarsWithoutAPictureShowInitials() {
            tryCompare(unreadable, "showsPhoto", false)
            const initials = findChild(unreadable, "avatarInitials")
            verify(initials.visible)
            compare(initials.text, "JA")
            compare(findChild(noLetters, "avatarInitials").text, "#")
            const gradient = findChild(me, "avatarGradient").gradient
            compare(gradient.stops[0].color, Qt.color("#3E68DE"), "the user's avatar ignores the tint")
            compare(findChild(unreadable, "avatarGradient").gradient.stops[0].color, AppPalette.teal)
        }

        function test_makerMarkIsAtLeast24High() {
            compare(small.height, 24)
            compare(tall.height, 40)
        }

        function test_eyebrowShowsCapitals() {
            compare(caption.text, "SAVED CONVERSATIONS")
        }

        function test_chipColours() {
            compare(plainSelected.color, AppPalette.accentFixed)
            compare(plainSelected.border.color, Qt.color("transparent"))
            compare(plainSelected.foreground, Qt.color("white"))
            compare(tintedIdle.color, Qt.alpha(AppPalette.orange, 0.12))
            compare(tintedIdle.border.color, Qt.alpha(AppPalette.orange, 0.35))
            compare(tintedIdle.foreground, AppPalette.orange)
            verify(plainSelected.height >= 34)
        }
    }
}
