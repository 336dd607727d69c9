#include "wizard/ContactsResolver.hpp"

#include <QDir>
#include <cstdlib>
#include <unistd.h>

#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/platform/ImageDecoder.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "shell/LibraryStore.hpp"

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

std::shared_ptr<const ContactsResolver> ContactsResolver::load(const fs::path& folder) {
    if (status(folder) != Status::authorized) return nullptr;
    // Decoding photos is the slow part. It runs on this thread, one card
    // after another: each photo is small and computed here (see shrunkPhoto),
    // and decodes side by side only wait on each other's libvips and GLib
    // locks (two threads or more took longer than one).
    auto resolver = std::make_shared<ContactsResolver>();
    for (const fs::path& file : VCardStore::files(folder)) {
        const auto cards = VCardStore::readFile(file);
        if (!cards) continue;
        const std::string name = file.filename().string();
        for (std::size_t i = 0; i < cards->size(); ++i)
            resolver->addContact((*cards)[i], name + "#" + std::to_string(i + 1), shrunkPhoto((*cards)[i]));
        if (name == "me.vcf" && !cards->empty()) resolver->setMe(cards->front());
    }
    return resolver;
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
    for (const std::string& phone : card.phones) byKey_.try_emplace(MessagesDatabase::handleKey(phone), contact);
    for (const std::string& email : card.emails) byKey_.insert_or_assign(MessagesDatabase::handleKey(email), contact);
}

void ContactsResolver::setMe(const VCardStore::Card& card) { me_ = Me{nameOf(card), shrunkPhoto(card)}; }

std::optional<ResolvedContact> ContactsResolver::resolve(const std::string& handle) const {
    const auto it = byKey_.find(MessagesDatabase::handleKey(handle));
    if (it == byKey_.end()) return std::nullopt;
    return it->second;
}

ContactResolver ContactsResolver::lookup(std::shared_ptr<const ContactsResolver> resolver) {
    if (!resolver) return {};
    return [resolver = std::move(resolver)](const std::string& handle) { return resolver->resolve(handle); };
}

}  // namespace saylark::app
