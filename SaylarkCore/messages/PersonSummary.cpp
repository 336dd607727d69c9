/*
 * Derives lists from an entry's handles, merges two entries and hashes one. Duplicates are dropped
 * by a linear search of what has been gathered so far, which keeps first-seen order without a
 * second container.
 */
#include "SaylarkCore/messages/PersonSummary.hpp"

#include <algorithm>

namespace saylark {

std::vector<std::string> PersonSummary::addresses() const {
    std::vector<std::string> out;
    for (const auto& h : handles)
        if (std::find(out.begin(), out.end(), h.address) == out.end()) out.push_back(h.address);
    return out;
}

std::vector<Service> PersonSummary::services() const {
    std::vector<Service> out;
    for (const auto& h : handles)
        if (std::find(out.begin(), out.end(), h.service) == out.end()) out.push_back(h.service);
    return out;
}

PersonSummary PersonSummary::merged(const PersonSummary& other) const {
    // Starting from a copy makes this entry win wherever only one value can stay: its id, isGroup,
    // and any name or photo of its own are kept.
    PersonSummary out = *this;
    for (const auto& h : other.handles)
        if (std::find(out.handles.begin(), out.handles.end(), h) == out.handles.end()) out.handles.push_back(h);
    for (auto chat : other.chatIDs)
        if (std::find(out.chatIDs.begin(), out.chatIDs.end(), chat) == out.chatIDs.end()) out.chatIDs.push_back(chat);
    // A plain sum, so the two entries should count different messages.
    out.messageCount += other.messageCount;
    // A missing date never replaces a known one, and is checked before either side is
    // dereferenced.
    if (other.first && (!out.first || *other.first < *out.first)) out.first = other.first;
    if (other.last && (!out.last || *other.last > *out.last)) out.last = other.last;
    // When neither entry is named, this one's name stays.
    if (!out.isNamed && other.isNamed) {
        out.name = other.name;
        out.isNamed = true;
    }
    if (!out.imageData) out.imageData = other.imageData;
    for (const auto& [address, shown] : other.memberNames) out.memberNames.emplace(address, shown);  // keeps existing
    return out;
}

}  // namespace saylark

// Covers the same fields as operator==, so equal entries hash alike. The map iterates in key
// order, so insertion order has no effect there; the order of handles does, as it does for
// equality.
std::size_t std::hash<saylark::PersonSummary>::operator()(const saylark::PersonSummary& p) const {
    std::size_t members = p.memberNames.size();
    for (const auto& [address, shown] : p.memberNames) saylark::hashCombine(members, saylark::hashAll(address, shown));
    std::size_t handles = p.handles.size();
    for (const auto& h : p.handles) saylark::hashCombine(handles, std::hash<saylark::HandleInfo>{}(h));
    return saylark::hashAll(p.id, p.name, p.isNamed, p.isGroup, members, handles, p.chatIDs, p.messageCount, p.first,
                            p.last, p.imageData);
}
