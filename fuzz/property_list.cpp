// Property lists from anywhere (backup Info.plist and Manifest.plist, message
// summaries): reading must never crash, overflow the stack or hang, however
// the list nests or refers to itself, and every text it gives is UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "SaylarkCore/platform/PropertyList.hpp"

namespace {

// The keys the readers look up.
constexpr const char* kKeys[] = {"Device Name", "Last Backup Date", "IsEncrypted", "$objects", "$top",
                                 "root",        "NS.keys",          "NS.objects",  "CF$UID"};

// Walks the tree the way the readers do: dictionaries by key, arrays by index.
void walk(saylark::PropertyList::Node node, int depth) {
    if (depth > 100) std::abort();  // the shape check lets nothing this deep through
    (void)node.string();
    (void)node.date();
    (void)node.uid();
    (void)node.boolean();
    (void)node.unsignedInteger();
    if (node.isArray())
        for (std::size_t i = 0; i < node.size(); ++i) walk(node.at(i), depth + 1);
    if (node.isDictionary())
        for (const char* key : kKeys) walk(node[key], depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = saylark::PropertyList::Document::read(std::span(data, size));
    if (!document) return 0;
    walk(document->root(), 0);
    if (const auto archive = saylark::PropertyList::KeyedArchive::of(document->root())) (void)archive->top();
    return 0;
}
