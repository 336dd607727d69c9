#pragma once
// Address-book names and photos for the handles of a Messages database. The
// address book is the folder of vCard files $XDG_DATA_HOME/saylark/Contacts
// (see VCardStore); its files are read by name, their cards in file order,
// which is the order in which contacts are added. The user's own card is the
// first card of "me.vcf".
//
// Handles and cards meet through MessagesDatabase::handleKey, so differently
// written forms of one number or address find each other. Among cards that
// share a phone number the first added keeps it; among cards that share an
// e-mail address the last added does. A handle whose key meets no card is
// looked up once more among the cards' numbers in national form, read in the
// home region (the country of the user's own card's numbers, else of the
// locale): "06 61 49 30 98" then answers for "+33661493098".
//
// An address-book file that cannot be read (damaged, too large, no memory)
// costs its own cards only; loading never fails.
//
// Built once (on a worker), then only read, from any thread, without locks.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "SaylarkCore/messages/ResolvedContact.hpp"
#include "SaylarkCore/platform/VCardStore.hpp"

namespace saylark::app {

class ContactsResolver {
public:
    // Whether the address book may be read: `authorized` when a readable
    // ".vcf" file is there, `denied` when there are only unreadable ones,
    // `notDetermined` when there is none.
    enum class Status { notDetermined, authorized, denied };

    struct Me {
        std::string name;
        std::optional<Bytes> image;
        friend bool operator==(const Me&, const Me&) = default;
    };

    // The largest side of a contact's photo, in pixels.
    static constexpr int kPhotoPixels = 256;

    // $XDG_DATA_HOME (or ~/.local/share) + "saylark/Contacts".
    static std::filesystem::path defaultFolder();
    static Status status(const std::filesystem::path& folder);

    // The resolver of the folder, or none unless its status is `authorized`.
    // Never fails. Runs on the caller's thread (a worker: it decodes photos).
    static std::shared_ptr<const ContactsResolver> load(const std::filesystem::path& folder = defaultFolder()) noexcept;

    // The country ("FR") in which numbers in national form are read; set
    // before contacts are added. None by default: national forms are then
    // matched by their handle keys only.
    void setRegion(std::string region) { region_ = std::move(region); }
    // The home region: the country of the first number of `me` in
    // international form, else the locale's.
    static std::string homeRegion(const VCardStore::Card* me);

    // Adds one card: named by FN, else N, else ORG, else left out; its id is
    // the UID, else `fallbackID`; `photo` is the card's shrunk photo.
    void addContact(const VCardStore::Card& card, const std::string& fallbackID, std::optional<Bytes> photo);
    void setMe(const VCardStore::Card& card);
    // A card's photo shrunk to kPhotoPixels, or none when it has none or it
    // does not decode. Thread-safe.
    static std::optional<Bytes> shrunkPhoto(const VCardStore::Card& card);

    std::optional<ResolvedContact> resolve(const std::string& handle) const;
    const std::optional<Me>& me() const { return me_; }
    std::size_t size() const { return byKey_.size(); }

    // The resolver as the people list takes it; it shares this object.
    static ContactResolver lookup(std::shared_ptr<const ContactsResolver> resolver);

private:
    // The cards of one file; none when it cannot be read, for whatever reason.
    static std::optional<std::vector<VCardStore::Card>> readCards(const std::filesystem::path& file) noexcept;
    void addFile(const std::vector<VCardStore::Card>& cards, const std::filesystem::path& file);

    std::unordered_map<std::string, ResolvedContact> byKey_;
    // The keys of the international forms of numbers written in national form.
    std::unordered_map<std::string, ResolvedContact> byRegionalKey_;
    std::string region_;
    std::optional<Me> me_;
};

}  // namespace saylark::app
