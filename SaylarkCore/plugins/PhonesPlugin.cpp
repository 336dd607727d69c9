// The part "phones": hands over the phone-number functions as they are built
// into this shared object.
#include "SaylarkCore/plugins/PhonesPlugin.hpp"

#include "SaylarkCore/platform/Plugin.hpp"

namespace {

using namespace saylark;

constexpr PhonesPlugin::Calls kCalls{
    .international = &PhoneNumbers::international,
    .regionOf = &PhoneNumbers::regionOf,
    .findIn = &PhoneNumbers::findIn,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Plugin::Entry saylark_phones_entry() {
    return {PhonesPlugin::kVersion, &kCalls};
}
