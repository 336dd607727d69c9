#include "wizard/ContactsResolver.hpp"

// Before Qt, whose "emit" keyword is a name in oneTBB.
#include <tbb/parallel_for.h>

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

struct FileCards {
    std::string name;
    std::vector<VCardStore::Card> cards;
};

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
    std::vector<FileCards> files;
    std::vector<const VCardStore::Card*> all;
    for (const fs::path& file : VCardStore::files(folder)) {
        auto cards = VCardStore::readFile(file);
        if (cards) files.push_back({file.filename().string(), std::move(*cards)});
    }
    for (const FileCards& file : files)
        for (const auto& card : file.cards) all.push_back(&card);
    // Decoding photos is the slow part: it runs in parallel, the cards are
    // then added one by one in file order.
    std::vector<std::optional<Bytes>> photos(all.size());
    tbb::parallel_for(std::size_t{0}, all.size(), [&](std::size_t i) { photos[i] = shrunkPhoto(*all[i]); });

    auto resolver = std::make_shared<ContactsResolver>();
    std::size_t next = 0;
    for (const FileCards& file : files) {
        for (std::size_t i = 0; i < file.cards.size(); ++i)
            resolver->addContact(file.cards[i], file.name + "#" + std::to_string(i + 1), std::move(photos[next++]));
        if (file.name == "me.vcf" && !file.cards.empty()) resolver->setMe(file.cards.front());
    }
    return resolver;
}

std::optional<Bytes> ContactsResolver::shrunkPhoto(const VCardStore::Card& card) {
    if (!card.photo || nameOf(card).empty()) return std::nullopt;
    auto image = ImageDecoder::fromBytes(*card.photo, kPhotoPixels, ImageDecoder::Alpha::flattenOnWhite);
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
