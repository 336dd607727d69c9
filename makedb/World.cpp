/*
 * Builds the cast of a sample history: it draws people, gives them addresses, then opens
 * one-to-one and group chats for them. makeWorld drives it in that order, because a group picks
 * its members from the finished list of people. Handle and chat rows go to the writer at once,
 * while the manifest records them under the person's manifestIndex, so a person must be in the
 * manifest before addPersonHandle or addDirectChat is called. The returned World keeps the chat
 * indexes, handles and weights. Each random choice uses the one Random passed in, so adding or
 * moving a draw changes what later draws give.
 */
#include "makedb/World.hpp"

#include <algorithm>
#include <set>

namespace saylark::makedb {

namespace {

std::string digits(Random& random, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>('0' + random.below(10)));
    return out;
}

// A mobile number in E.164 form for the language's usual country; US
// numbers use the 555-01xx range kept for fiction, which holds only 800:
// `wide` draws from all of 555 once that range is used up (large worlds).
std::string phoneNumber(Random& random, Language language, bool wide) {
    static constexpr std::string_view kAreas[] = {"415", "212", "617", "312", "206", "503", "718", "213"};
    switch (language) {
    case Language::english:
        return "+1" + std::string(random.pick(std::span<const std::string_view>(kAreas))) +
               (wide ? "555" + digits(random, 4) : "55501" + digits(random, 2));
    case Language::spanish: return "+346" + digits(random, 8);
    case Language::portuguese: return random.permille(600) ? "+55119" + digits(random, 8) : "+3519" + digits(random, 8);
    case Language::french: return "+336" + digits(random, 8);
    }
    return {};
}

// None of these prefixes begins another, so the order of the tests is free. An empty or unlisted
// number counts as "us".
std::string countryOf(const std::string& phone) {
    if (phone.starts_with("+1")) return "us";
    if (phone.starts_with("+34")) return "es";
    if (phone.starts_with("+55")) return "br";
    if (phone.starts_with("+351")) return "pt";
    if (phone.starts_with("+33")) return "fr";
    return "us";
}

std::string asciiLower(std::string_view s) {
    // Names carry accents; addresses keep only plain letters.
    std::string out;
    // Every byte outside A-Z and a-z is dropped, spaces and both bytes of an accented letter
    // included: "José" becomes "jos".
    for (unsigned char c : s) {
        if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c + 32));
        else if (c >= 'a' && c <= 'z') out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string emailFor(Random& random, const Person& p) {
    static constexpr std::string_view kDomains[][2] = {
        {"gmail.com", "icloud.com"}, {"hotmail.es", "gmail.com"}, {"uol.com.br", "gmail.com"}, {"orange.fr", "free.fr"}};
    // The language's numeric value picks the row, so the table needs one row per language, in the
    // order of the enum.
    const auto& domains = kDomains[static_cast<int>(p.language)];
    return asciiLower(p.first) + (random.permille(500) ? "." : "") + asciiLower(p.last) +
           (random.permille(300) ? std::to_string(random.between(70, 99)) : "") + "@" +
           std::string(domains[random.below(2)]);
}

// "(415) 555-0123" for a US number: how people type it.
std::string typedForm(const std::string& phone) {
    // Twelve characters are "+1" and ten digits; "+14155550123" is cut into 415, 555 and 0123.
    // Numbers of other countries give an empty string.
    if (!phone.starts_with("+1") || phone.size() != 12) return {};
    return "(" + phone.substr(2, 3) + ") " + phone.substr(5, 3) + "-" + phone.substr(8);
}

// Rolls 0-39, 40-64, 65-84 and 85-99 make shares of 40, 25, 20 and 15 percent.
Language pickLanguage(Random& random) {
    const auto roll = random.below(100);
    return roll < 40   ? Language::english
           : roll < 65 ? Language::spanish
           : roll < 85 ? Language::portuguese
                       : Language::french;
}

std::string_view serviceOf(bool sms) { return sms ? "SMS" : "iMessage"; }

}  // namespace

std::int64_t addPersonHandle(RowWriter& writer, Manifest& manifest, Person& person, const std::string& id,
                             const std::string& service, const std::string& typed) {
    // The id comes from the person's phone, not from the handle's own address, so a phone, SMS and
    // e-mail handle of one person share it: "+14155550123" gives "PCID-14155550123". It stays
    // empty when the schema lacks the column.
    const std::string personId = writer.schema().has("handle", "person_centric_id") && !person.phone.empty()
                                     ? "PCID-" + person.phone.substr(1)
                                     : std::string{};
    const std::int64_t rowid = writer.addHandle(id, service, countryOf(person.phone), typed, personId);
    manifest.people[person.manifestIndex].handles.push_back({rowid, id, service});
    return rowid;
}

std::size_t addDirectChat(RowWriter& writer, Manifest& manifest, const Person& person, std::int64_t handle,
                          const std::string& address, const std::string& service) {
    ChatSpec spec;
    spec.guid = service + ";-;" + address;
    spec.identifier = address;
    spec.service = service;
    spec.language = std::string(languageCode(person.language));
    // The writer's chat index is what setMembers and the caller use; the manifest stores the row
    // id instead, so the two must not be mixed.
    const std::size_t chat = writer.addChat(spec);
    writer.setMembers(chat, {handle});
    manifest.people[person.manifestIndex].chats.push_back(writer.chatRowid(chat));
    return chat;
}

World makeWorld(Random& random, RowWriter& writer, std::int64_t messages, std::int64_t people, Manifest& manifest) {
    World world;
    std::set<std::string> used;  // every address once: handles are unique per service
    // A positive `people` is taken as it is, without the clamp. Otherwise 40,000 messages give 16
    // people, and 48 is reached at 168,000.
    const auto peopleCount =
        static_cast<std::size_t>(people > 0 ? people : std::clamp<std::int64_t>(6 + messages / 4000, 6, 48));
    for (std::size_t i = 0; i < peopleCount; ++i) {
        Person p;
        // The first four speak one language each, so every history has all four.
        p.language = i < 4 ? static_cast<Language>(i) : pickLanguage(random);
        p.first = std::string(firstName(random, p.language));
        p.last = std::string(lastName(random, p.language));
        // A clash draws a new number and stores it in p.phone; after 64 clashes for this person
        // the wider US range is used.
        for (int tries = 0; !used.insert(p.phone = phoneNumber(random, p.language, tries >= 64)).second; ++tries) {}
        // Taken before the push, so it is the index of the entry added next. It equals the
        // person's place in the World only if the manifest started empty.
        p.manifestIndex = manifest.people.size();
        manifest.people.push_back({p.first + " " + p.last, std::string(languageCode(p.language)), {}, {}});
        world.people.push_back(std::move(p));
    }

    // The first person is the one of many handles: the number on iMessage
    // (as typed: with brackets), the same number on SMS stored as eleven bare
    // digits, and an e-mail address with a chat of its own.
    for (std::size_t i = 0; i < world.people.size(); ++i) {
        Person& p = world.people[i];
        // An e-mail-only person still has a phone in Person, which supplies the country and person
        // id of the mail handle.
        const bool emailOnly = i != 0 && random.permille(150);
        if (i == 0 || emailOnly || random.permille(250)) {
            // Separator, number and domain are drawn anew on each try, which lets a repeated name
            // get a different address.
            do p.email = emailFor(random, p);
            while (!used.insert(p.email).second);
        }
        // Shares fall with the index: 6.0, then 1.8, 1.3 and so on, with 0.3 as a floor so that
        // late people still get messages.
        const double weight = i == 0 ? 6.0 : 3.0 / static_cast<double>(i + 1) + 0.3;
        if (!emailOnly) {
            // The handle must exist before the chat that refers to it, and mainHandle is read
            // again in the next statement.
            p.mainHandle = addPersonHandle(writer, manifest, p, p.phone, "iMessage", typedForm(p.phone));
            world.chats.push_back({addDirectChat(writer, manifest, p, p.mainHandle, p.phone, "iMessage"),
                                   false,
                                   p.language,
                                   p.mainHandle,
                                   i,
                                   {},
                                   {},
                                   weight});
            if (i == 0 || random.permille(300)) {
                // The SMS address skips the `used` check, since it may repeat the iMessage one
                // under another service.
                const std::string smsId = i == 0 ? p.phone.substr(1) : p.phone;
                const std::int64_t sms = addPersonHandle(writer, manifest, p, smsId, std::string(serviceOf(true)), {});
                world.chats.push_back({addDirectChat(writer, manifest, p, sms, smsId, "SMS"),
                                       false,
                                       p.language,
                                       sms,
                                       i,
                                       {},
                                       {},
                                       i == 0 ? 2.0 : weight / 3});
            }
        }
        if (!p.email.empty()) {
            const std::int64_t mail = addPersonHandle(writer, manifest, p, p.email, "iMessage", {});
            // Without a phone handle the mail handle becomes the main one, so mainHandle is set
            // for everybody.
            if (emailOnly) p.mainHandle = mail;
            world.chats.push_back({addDirectChat(writer, manifest, p, mail, p.email, "iMessage"),
                                   false,
                                   p.language,
                                   mail,
                                   i,
                                   {},
                                   {},
                                   i == 0 ? 1.5 : weight / 2});
        }
    }

    // Group chats of three to six people, most of them named; the first is
    // named and the second not, whatever the draw.
    const auto groups = std::clamp<std::size_t>(peopleCount / 3, 2, 10);
    // A third of the people, from 2 to 10 groups: 16 people make 5.
    for (std::size_t g = 0; g < groups; ++g) {
        ChatPlan plan;
        plan.isGroup = true;
        // The size is capped at the number of people; otherwise the loop below, which refuses
        // duplicates, could not end in a tiny world.
        const std::size_t size = std::min<std::size_t>(world.people.size(), 3 + random.below(4));
        while (plan.members.size() < size) {
            const std::size_t who = random.below(world.people.size());
            if (std::find(plan.members.begin(), plan.members.end(), who) == plan.members.end())
                plan.members.push_back(who);
        }
        // The first member drawn sets the group's language, whatever the others speak.
        plan.language = world.people[plan.members[0]].language;
        if (g == 0 || (g > 1 && random.permille(650))) plan.title = std::string(groupName(random, plan.language));
        ChatSpec spec;
        spec.identifier = "chat" + digits(random, 18);
        // Groups carry ";+;" in the guid where one-to-one chats carry ";-;".
        spec.guid = "iMessage;+;" + spec.identifier;
        spec.service = "iMessage";
        spec.isGroup = true;
        spec.language = std::string(languageCode(plan.language));
        // Only an untitled group can get a null display name, and about half of them do.
        spec.displayNameNull = plan.title.empty() && random.permille(500);
        // Members and title stay in the plan for the caller; here the writer is given neither.
        plan.chat = writer.addChat(spec);
        // Group weights run 1.9, 1.15, 0.9 and down towards 0.4.
        plan.weight = 1.5 / static_cast<double>(g + 1) + 0.4;
        world.chats.push_back(std::move(plan));
    }
    return world;
}

}  // namespace saylark::makedb
