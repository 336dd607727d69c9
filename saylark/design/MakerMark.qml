import QtQuick
import Saylark.Design

// The logo mark, at least 24 high.
Image {
    property real markHeight: 26
    height: Math.max(markHeight, 24)
    fillMode: Image.PreserveAspectFit
    source: "image://brand/makerMark/" + (AppPalette.dark ? "dark" : "light")
    sourceSize.height: height * 2
    Accessible.ignored: true
}
