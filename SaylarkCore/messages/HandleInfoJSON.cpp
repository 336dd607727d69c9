/*
 * Writes a handle as JSON text and reads it back into a handle. Both directions rely on the same
 * two key names and on the service's raw values, so a change to either must keep texts already
 * stored readable.
 */
#include "SaylarkCore/messages/HandleInfoJSON.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "SaylarkCore/base/UTF8.hpp"

namespace saylark::HandleInfoJSON {

std::string encode(const HandleInfo& handle) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The writer copies string bytes unchecked, so a bad sequence left in here would give text
    // that decode refuses.
    const std::string address = UTF8::repaired(handle.address);
    const std::string_view service = rawValue(handle.service);
    writer.StartObject();
    writer.Key("address");
    writer.String(address.data(), static_cast<rapidjson::SizeType>(address.size()));
    writer.Key("service");
    writer.String(service.data(), static_cast<rapidjson::SizeType>(service.size()));
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

std::optional<HandleInfo> decode(std::string_view json) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseValidateEncodingFlag>(json.data(), json.size());
    // Empty or cut-off text is a parse error; an array or number parses, but FindMember may only
    // be called on an object.
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    // Const iterators on both sides, so the comparison has one reading in C++20.
    const rapidjson::Value& root = document;
    const auto address = root.FindMember("address");
    const auto service = root.FindMember("service");
    // The end test comes first because the end iterator must not be dereferenced.
    if (address == root.MemberEnd() || !address->value.IsString()) return std::nullopt;
    if (service == root.MemberEnd() || !service->value.IsString()) return std::nullopt;
    const auto kind =
        fromRawValue<Service>(std::string_view(service->value.GetString(), service->value.GetStringLength()));
    if (!kind) return std::nullopt;
    // The explicit length keeps an address with an escaped NUL whole.
    return HandleInfo{std::string(address->value.GetString(), address->value.GetStringLength()), *kind};
}

}  // namespace saylark::HandleInfoJSON
