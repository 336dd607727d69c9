#pragma once
// The receipt of one saved conversation: a small JSON file in
// $XDG_DATA_HOME/saylark/Receipts (folder 0700, files 0600) that records
// when, from which kind of source and how much was saved, with the
// extraction's report; names only as initials, addresses only masked.
// Pretty printed with the keys sorted at every level. Receipts are written
// and never read back; writing one is best effort and reports nothing.
//
// A receipt never replaces a file: two in one second get "-2", "-3" … before
// ".json", and each is created exclusively without following a link.
// Free functions; safe on any thread.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app::SaveReceipt {

// "email" for an address with "@", else "…" and its last four digits.
QString mask(std::string_view handle);

// The receipt's document, saved at `now`.
QByteArray document(const ThreadArchive& archive, const QDateTime& now);

// $XDG_DATA_HOME (or ~/.local/share) + "saylark/Receipts".
std::filesystem::path defaultFolder();

// Writes the receipt; gives its file, or nothing when it could not be written.
std::optional<std::filesystem::path> write(const ThreadArchive& archive, const std::filesystem::path& folder,
                                           const QDateTime& now = QDateTime::currentDateTime());

}  // namespace saylark::app::SaveReceipt
