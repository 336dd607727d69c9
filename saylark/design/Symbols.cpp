#include "design/Symbols.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "design/Fonts.hpp"

namespace saylark::app {
namespace {

using Entry = std::pair<std::string_view, char32_t>;

// Any order: sortedTable() sorts a copy once for the binary search.
// No count to keep: each developer adds rows without touching a shared line.
constexpr auto kTable = std::to_array<Entry>({
    {"airplane", 0xE539},                                   // flight
    {"bag", 0xF1CC},                                        // shopping_bag
    {"briefcase", 0xE8F9},                                  // work
    {"bubble.left.and.bubble.right", 0xE0BF},               // forum
    {"calendar", 0xE878},                                   // event
    {"car", 0xE531},                                        // directions_car
    {"cart", 0xE8CC},                                       // shopping_cart
    {"chevron.right", 0xE5CC},                              // chevron_right
    {"cloud.sun", 0xE42D},                                  // wb_cloudy
    {"cross.case", 0xF109},                                 // medical_services
    {"doc", 0xE873},                                        // description
    {"dollarsign.circle", 0xE227},                          // attach_money
    {"figure.2.and.child.holdinghands", 0xF1A2},            // family_restroom
    {"figure.run", 0xE566},                                 // directions_run
    {"film", 0xE02C},                                       // movie
    {"fork.knife", 0xE56C},                                 // restaurant
    {"gift", 0xE8F6},                                       // card_giftcard
    {"graduationcap", 0xE80C},                              // school
    {"heart", 0xE87D},                                      // favorite
    {"house", 0xE88A},                                      // home
    {"iphone", 0xE32C},                                     // smartphone
    {"link", 0xE157},                                       // link
    {"mappin.and.ellipse", 0xE55F},                         // place
    {"moon", 0xE51C},                                       // dark_mode
    {"music.note", 0xE405},                                 // music_note
    {"party.popper", 0xEA65},                               // celebration
    {"pawprint", 0xE91D},                                   // pets
    {"person.3.fill", 0xF233},                              // groups
    {"photo", 0xE410},                                      // photo
    {"photo.on.rectangle", 0xE413},                         // photo_library
    {"plus.bubble", 0xE266},                                // add_comment
    {"questionmark.bubble", 0xE94C},                        // contact_support
    {"sportscourt", 0xEA26},                                // sports_basketball
    {"sun.max", 0xE518},                                    // light_mode
    {"text.bubble", 0xE0CB},                                // chat_bubble_outline
    {"trash", 0xE872},                                      // delete
    {"waveform", 0xE1B8},                                   // graphic_eq
    {"xmark", 0xE5CD},                                      // close
    {"magnifyingglass", 0xE8B6},                            // search
    {"person.fill", 0xE7FD},                                // person
    {"lock", 0xE897},                                       // lock
    {"checkmark.circle.fill", 0xE86C},                      // check_circle
    {"exclamationmark.triangle", 0xE002},                   // warning
    {"chevron.left", 0xE5CB},                               // chevron_left
    {"square.grid.2x2", 0xE9B0},                            // grid_view
    {"tag", 0xE54E},                                        // local_offer
    {"square.and.arrow.up", 0xE6B8},                        // ios_share
    {"doc.on.doc", 0xE14D},                                 // content_copy
    {"person.crop.circle.badge.plus", 0xE7FE},              // person_add
    {"flame", 0xEF55},                                      // local_fire_department
    {"lock.fill", 0xE897},                                  // lock
    {"sparkles", 0xE65F},                                   // auto_awesome
    {"video", 0xE04B},                                      // videocam
    {"doc.richtext", 0xE415},                               // picture_as_pdf
    {"person.crop.circle", 0xE853},                         // account_circle
    {"face.smiling", 0xE7F2},                               // mood
    {"paperclip", 0xE226},                                  // attach_file
    {"camera.fill", 0xE412},                                // photo_camera
    {"mappin", 0xE0C8},                                     // location_on
    {"location.fill", 0xE569},                              // near_me
    {"location.north.fill", 0xE55D},                        // navigation
    {"icloud", 0xE2BD},                                     // cloud
    {"folder", 0xE2C7},                                     // folder
    {"square.and.arrow.down", 0xE2C4},                      // file_download
    {"iphone.and.arrow.forward", 0xF05C},                   // send_to_mobile
    {"arrow.right", 0xE5C8},                                // arrow_forward
    {"lock.open", 0xE898},                                  // lock_open
    {"person.2", 0xE7FB},                                   // people
    {"square.stack", 0xE53B},                               // layers
    {"plus", 0xE145},                                       // add
    {"circle", 0xE836},                                     // radio_button_unchecked
    {"xmark.circle.fill", 0xE5C9},                          // cancel
    {"person.crop.circle.badge.questionmark", 0xE853},      // account_circle
    {"text.alignleft", 0xE236},                             // format_align_left
    {"book.closed", 0xE865},                                // book
    {"ellipsis.circle", 0xE5D3},                            // more_horiz
    {"checkmark.circle", 0xE92D},                           // check_circle_outline
    {"person.text.rectangle", 0xEA67},                      // badge
    {"arrow.up.to.line", 0xE25A},                           // vertical_align_top
    {"arrow.down.to.line", 0xE258},                         // vertical_align_bottom
    {"mappin.circle.fill", 0xE0C8},                         // location_on
    {"arrow.up.left.and.arrow.down.right", 0xF1CE},         // open_in_full
    {"text.line.first.and.arrowtriangle.forward", 0xEF6D},  // read_more
    {"tablecells", 0xE265},                                 // table_chart
    {"doc.plaintext", 0xEF42},                              // article
});

const std::array<Entry, kTable.size()>& sortedTable() {
    static const auto sorted = [] {
        auto copy = kTable;
        std::sort(copy.begin(), copy.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        return copy;
    }();
    return sorted;
}

const Entry* find(std::string_view name) {
    const auto& table = sortedTable();
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const Entry& e, std::string_view n) { return e.first < n; });
    return it != table.end() && it->first == name ? &*it : nullptr;
}

// Our copy of the icon font under a family of its own (scripts/make-fonts):
// the system's copies of the icon font share their family name, and Qt may
// take any of them for it.
constexpr std::string_view kFace = "SaylarkSymbols-Regular";

}  // namespace

namespace Symbols {

char32_t codePoint(std::string_view name) {
    const Entry* entry = find(name);
    return entry ? entry->second : fallback;
}

bool isKnown(std::string_view name) { return find(name) != nullptr; }

bool registerFont() { return !fontFamily().isEmpty(); }

QString fontFamily() { return Fonts::family(kFace); }

}  // namespace Symbols

QString SymbolFont::glyph(const QString& name) const {
    const char32_t point = Symbols::codePoint(name.toStdString());
    return QString::fromUcs4(&point, 1);
}

}  // namespace saylark::app
