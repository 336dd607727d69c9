#include "wizard/ContactsResolver.hpp"

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/platform/DataDetector.hpp"
#include "SaylarkCore/platform/ImageDecoder.hpp"
#include "SaylarkCore/platform/PhoneNumbers.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "library/LibraryStore.hpp"

namespace saylark::app {
namespace fs = std::filesystem;
namespace {

std::string nameOf(const VCardStore::Card& card) {
    if (!card.formattedName.empty()) return card.formattedName;
    if (!card.structuredName.empty()) return card.structuredName;
    return card.organization;
}

}  // namespace

fs::path ContactsResolver::defaultFolder() {
    return LibraryStore::defaultRoot().parent_path() / "Contacts";  // beside the library
}

ContactsResolver::Status ContactsResolver::status(const fs::path& folder) {
    const auto files = VCardStore::files(folder);
    if (files.empty()) return Status::notDetermined;
    for (const fs::path& file : files)
        if (::access(file.c_str(), R_OK) == 0) return Status::authorized;
    return Status::denied;
}

std::shared_ptr<const ContactsResolver> ContactsResolver::load(const fs::path& folder) noexcept {
    try {
        if (status(folder) != Status::authorized) return nullptr;
        auto resolver = std::make_shared<ContactsResolver>();
        const std::vector<fs::path> files = VCardStore::files(folder);
        // The user's own card first: its numbers tell the country in which
        // numbers written in national form are read.
        std::optional<std::vector<VCardStore::Card>> mine;
        const auto meFile =
            std::find_if(files.begin(), files.end(), [](const fs::path& f) { return f.filename() == "me.vcf"; });
        if (meFile != files.end()) mine = readCards(*meFile);
        if (mine && !mine->empty()) resolver->setMe(mine->front());
        resolver->setRegion(homeRegion(mine && !mine->empty() ? &mine->front() : nullptr));
        for (const fs::path& file : files) {
            if (mine && file == *meFile) resolver->addFile(*mine, file);
            else if (const auto cards = readCards(file)) resolver->addFile(*cards, file);
        }
        return resolver;
    } catch (...) {
        return nullptr;  // no memory for the address book: people are listed by their handles
    }
}

std::optional<std::vector<VCardStore::Card>> ContactsResolver::readCards(const fs::path& file) noexcept {
    try {
        return VCardStore::readFile(file);
    } catch (...) {
        return std::nullopt;  // this file's cards only
    }
}

void ContactsResolver::addFile(const std::vector<VCardStore::Card>& cards, const fs::path& file) {
    // Decoding photos is the slow part. It runs on this thread, one card
    // after another: each photo is small and computed here (see shrunkPhoto),
    // and decodes side by side only wait on each other's libvips and GLib
    // locks (two threads or more took longer than one).
    const std::string name = file.filename().string();
    for (std::size_t i = 0; i < cards.size(); ++i)
        addContact(cards[i], name + "#" + std::to_string(i + 1), shrunkPhoto(cards[i]));
}

std::string ContactsResolver::homeRegion(const VCardStore::Card* me) {
    if (me != nullptr)
        for (const std::string& phone : me->phones)
            if (auto region = PhoneNumbers::regionOf(phone)) return *region;
    return DataDetector::defaultRegion();
}

std::optional<Bytes> ContactsResolver::shrunkPhoto(const VCardStore::Card& card) {
    if (!card.photo || nameOf(card).empty()) return std::nullopt;
    // A contact photo is small: computed on this thread, not handed to
    // libvips' workers and waited for.
    auto image = ImageDecoder::fromBytes(*card.photo, kPhotoPixels, ImageDecoder::Alpha::flattenOnWhite,
                                         ImageDecoder::Work::callingThread);
    if (!image) return std::nullopt;
    return image->jpeg(PreviewMaker::jpegQuality);
}

void ContactsResolver::addContact(const VCardStore::Card& card, const std::string& fallbackID,
                                  std::optional<Bytes> photo) {
    std::string name = nameOf(card);
    if (name.empty()) return;
    const ResolvedContact contact{card.uid.empty() ? fallbackID : card.uid, std::move(name), std::move(photo)};
    for (const std::string& phone : card.phones) {
        const std::string key = MessagesDatabase::handleKey(phone);
        byKey_.try_emplace(key, contact);
        // A number in national form also answers for its international form.
        if (region_.empty() || phone.starts_with('+')) continue;
        if (const auto international = PhoneNumbers::international(phone, region_)) {
            if (std::string wide = MessagesDatabase::handleKey(*international); wide != key)
                byRegionalKey_.try_emplace(std::move(wide), contact);
        }
    }
    for (const std::string& email : card.emails) byKey_.insert_or_assign(MessagesDatabase::handleKey(email), contact);
}

void ContactsResolver::setMe(const VCardStore::Card& card) { me_ = Me{nameOf(card), shrunkPhoto(card)}; }

std::optional<ResolvedContact> ContactsResolver::resolve(const std::string& handle) const {
    const std::string key = MessagesDatabase::handleKey(handle);
    if (const auto it = byKey_.find(key); it != byKey_.end()) return it->second;
    if (const auto it = byRegionalKey_.find(key); it != byRegionalKey_.end()) return it->second;
    return std::nullopt;
}

ContactResolver ContactsResolver::lookup(std::shared_ptr<const ContactsResolver> resolver) {
    if (!resolver) return {};
    return [resolver = std::move(resolver)](const std::string& handle) { return resolver->resolve(handle); };
}

}  // namespace saylark::app
