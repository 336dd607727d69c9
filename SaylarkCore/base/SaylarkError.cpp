/*
 * Builds the sentence a user sees for an error. A SaylarkError composes its sentence once, at
 * construction, from its case and detail, so later reads only return the stored text. Other
 * exceptions are sorted by dynamic type into fixed sentences, and their own what() is not used.
 */
#include "SaylarkCore/base/SaylarkError.hpp"

#include <cctype>
#include <new>
#include <string_view>
#include <system_error>

namespace saylark {

namespace {

// The last component of a path: the text after the last "/", trailing slashes ignored.
std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(path);
    // Slashes alone shrink to "/", for which the substr below would give an empty name.
    if (path.size() == 1) return std::string(path);  // the root itself
    return std::string(path.substr(slash + 1));
}

std::string describe(SaylarkError::Case c, const std::string& d) {
    using C = SaylarkError::Case;
    switch (c) {
    case C::noMessagesDatabase: return "No Messages database was found at " + d + ".";
    case C::cannotOpen: return "The database could not be opened (" + d + ").";
    case C::notAMessagesDatabase: return lastPathComponent(d) + " is not a Messages database.";
    case C::sqlite: return "Reading the database failed (" + d + ").";
    case C::badArchive: return "This saylark file could not be opened (" + d + ").";
    case C::needsFullDiskAccess:
        return "saylark is not allowed to read the Messages folder. Check that your user can read it, then try again.";
    case C::nothingToExtract: return "That conversation has no messages.";
    case C::unsafeTemporaryFolder:
        return "The temporary folder " + d + " is not safe to use, and no other could be made.";
    case C::cannotMakePDF: return "The PDF could not be made (" + d + ").";
    case C::missingPart: return "A part of saylark is missing or damaged (" + d + "). Install saylark again.";
    }
    // Reached only for a value outside the enumerators, as every listed case returns.
    return {};
}

}  // namespace

// Members initialise in declaration order, so description_ comes last and must read detail_, since
// the parameter has been moved from by then.
SaylarkError::SaylarkError(Case c, std::string detail)
    : case_(c), detail_(std::move(detail)), description_(describe(case_, detail_)) {}

std::string SaylarkError::sentenceFor(const std::exception& error) {
    if (const auto* own = dynamic_cast<const SaylarkError*>(&error)) return own->description();
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "There is not enough memory to finish this.";
    // Also catches std::filesystem::filesystem_error, which derives from system_error. Taking only
    // the code's message leaves out the paths that its what() may hold.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        std::string reason = system->code().message();
        // The reason lands mid-sentence, so "Permission denied" becomes "permission denied". The
        // unsigned char cast matters because tolower is undefined for negative values other than
        // EOF.
        if (!reason.empty()) reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
        return "A file could not be read or written (" + reason + ").";
    }
    return "Something went wrong, and this could not be finished.";
}

}  // namespace saylark
