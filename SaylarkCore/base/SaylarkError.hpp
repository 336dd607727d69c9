#pragma once
// The one error type of the core library. what() is the sentence shown to the
// user; the detail is plain text, never localised, shown inside it as given.

#include <exception>
#include <string>

namespace saylark {

class SaylarkError : public std::exception {
public:
    enum class Case {
        noMessagesDatabase,     // detail: the database path
        cannotOpen,             // detail: a short detail
        notAMessagesDatabase,   // detail: the database path
        sqlite,                 // detail: SQLite's error text
        badArchive,             // detail: a short detail
        needsFullDiskAccess,    // no detail
        nothingToExtract,       // no detail
        unsafeTemporaryFolder,  // detail: the folder's path
        cannotMakePDF,          // detail: a short detail
        missingPart,            // detail: which part, and why it could not be loaded
    };

    static SaylarkError noMessagesDatabase(std::string path) { return {Case::noMessagesDatabase, std::move(path)}; }
    static SaylarkError cannotOpen(std::string detail) { return {Case::cannotOpen, std::move(detail)}; }
    static SaylarkError notAMessagesDatabase(std::string path) { return {Case::notAMessagesDatabase, std::move(path)}; }
    static SaylarkError sqlite(std::string detail) { return {Case::sqlite, std::move(detail)}; }
    static SaylarkError badArchive(std::string detail) { return {Case::badArchive, std::move(detail)}; }
    static SaylarkError needsFullDiskAccess() { return {Case::needsFullDiskAccess, {}}; }
    static SaylarkError nothingToExtract() { return {Case::nothingToExtract, {}}; }
    static SaylarkError unsafeTemporaryFolder(std::string path) {
        return {Case::unsafeTemporaryFolder, std::move(path)};
    }
    static SaylarkError cannotMakePDF(std::string detail) { return {Case::cannotMakePDF, std::move(detail)}; }
    static SaylarkError missingPart(std::string detail) { return {Case::missingPart, std::move(detail)}; }

    Case errorCase() const noexcept { return case_; }
    // The carried detail; empty for the two cases that carry none.
    const std::string& detail() const noexcept { return detail_; }
    bool hasDetail() const noexcept { return case_ != Case::needsFullDiskAccess && case_ != Case::nothingToExtract; }

    // The sentence shown to the user.
    const char* what() const noexcept override { return description_.c_str(); }
    const std::string& description() const noexcept { return description_; }

    // The sentence for any error that reaches the user: a SaylarkError's own;
    // for the standard library's errors, whose texts name private paths and
    // internals ("std::bad_alloc", "filesystem error: ... [/tmp/...]",
    // "basic_string::_M_create"), a plain sentence with at most the system's
    // short reason. Every error shown to the user goes through here.
    static std::string sentenceFor(const std::exception& error);

    friend bool operator==(const SaylarkError& a, const SaylarkError& b) noexcept {
        return a.case_ == b.case_ && a.detail_ == b.detail_;
    }

private:
    SaylarkError(Case c, std::string detail);

    Case case_;
    std::string detail_;
    std::string description_;
};

}  // namespace saylark
