/*
 * Holds the sample conversation as plain script text, together with the places its photos and
 * location cards refer to. Story.cpp reads the chapters line by line into dated scenes and looks
 * up each place key in the table while writing messages. The two halves depend on each other: a
 * key used in a chapter must be in the table, or writing stops with an error when that line is
 * reached. Both are built once, on first use, and handed out by const reference.
 */
#include "makedb/StoryScript.hpp"

namespace saylark::makedb {

// Each entry gives the key used in the script, the place's name, its city, and its latitude and
// longitude in degrees. Photos are labelled with the city and location cards with the name, so a
// photo at "tam" says Mill Valley while a card there would say Mount Tamalpais. Photos are also
// moved slightly from the coordinates, whereas cards use them exactly.
const std::vector<StoryPlace>& storyPlaces() {
    // Keys must be free of spaces and bars, because a photo line separates its keys with spaces
    // and ends them at the first bar. They are compared exactly, including case, and the first
    // match wins, so a repeated key would hide the later entry. The order of entries has no other
    // effect. West longitudes are negative, as they are for each place here. Renaming a key means
    // changing the lines that use it, such as "F& sunset" or "M@ belem belem|...".
    static const std::vector<StoryPlace> places = {
        {"dolores", "Dolores Park", "San Francisco", 37.7596, -122.4269},
        {"lake", "Lake Merritt", "Oakland", 37.8024, -122.2581},
        {"sunset", "Irving Street", "San Francisco", 37.7639, -122.4669},
        {"ggpark", "Golden Gate Park", "San Francisco", 37.7694, -122.4862},
        {"alfama", "Alfama", "Lisbon", 38.7118, -9.1300},
        {"belem", "Belém Tower", "Lisbon", 38.6916, -9.2160},
        {"sintra", "Pena Palace", "Sintra", 38.7876, -9.3906},
        {"porto", "Ribeira", "Porto", 41.1406, -8.6132},
        {"portland", "Powell's Books", "Portland", 45.5231, -122.6814},
        {"chicago", "Millennium Park", "Chicago", 41.8826, -87.6226},
        {"tahoe", "Emerald Bay", "South Lake Tahoe", 38.9540, -120.1100},
        {"tam", "Mount Tamalpais", "Mill Valley", 37.9235, -122.5965},
        {"halfmoon", "Half Moon Bay", "Half Moon Bay", 37.4636, -122.4286},
        {"oaxaca", "Zócalo", "Oaxaca", 17.0606, -96.7253},
    };
    // Callers keep references to single entries while they build attachments, so the table has to
    // stay in place and unchanged for the life of the program; being static and const, it does.
    return places;
}

namespace {

// Winter and spring 2025: the running plan starts, Lisbon is decided.
constexpr std::string_view kChapter1 = R"(
== 2024-12-02 19:10
F# ok I did it. I signed up for the Bay to Breakers 12k in May
M wait seriously?? you said running was "a punishment"
F I know. new year new me, a month early
F you're doing it with me right?
M ...fine. but we need a proper running plan
F yesss
F+like
M I'll find one. something like three runs a week and a long run on sundays
F deal. first run thursday? 7am at the lake?
M 7am is a crime but ok
F+laugh
== 2024-12-05 06:52
F I'm at the lake, where are you
M parking!! 2 min
~ 50m
F that was actually fun?? who am I
M my legs disagree
M@ lake|sunrise at least
F+love
== 2024-12-08 18:30
M found a running plan: 20 weeks, starts easy, long run goes from 3 to 8 miles
M> https://www.runnersworld.com/training/a20806231/12k-training-plan/|12K Training Plan for Beginners
F ooh I love a spreadsheet plan
F can we do tuesdays thursdays and the long run sunday?
M perfect. I'll put it in a shared calendar
F+like
== 2024-12-14 11:05
F what are you cooking for the holiday thing at Jen's?
M I was going to do the mushroom risotto again
F the one from last year?? yes please
F I'll bring the wine. $15 each split between the four of us?
M sure, send me the request
F+like
== 2024-12-21 20:40
F@ sunset|first attempt at dumplings. they look sad but taste great
M they don't look sad! they look rustic
F+laugh
M^2 what filling?
F pork and cabbage, the recipe from that youtube channel
F> https://www.youtube.com/watch?v=dQp1Lk3x8Rs|Homemade Pork and Cabbage Dumplings
M we need a dumpling night
F absolutely. january?
== 2025-01-04 10:15
M happy new year!! how was the party?
F chaotic and perfect. I may have promised three people a trip to Portugal
M wait what
F ok hear me out. Lisbon in April. flights are like $620 right now
M that's... actually not bad
F right?? Alfama, pastéis de nata, a day in Sintra, maybe Porto
M are the three people coming too?
F no lol, I was being dramatic. just us?
M just us. let me check work
F+love
== 2025-01-09 21:02
M ok I can take the week of April 14
F omg
F YES. looking at flights now
F> https://www.google.com/travel/flights?q=SFO+to+LIS+April+14|Flights from San Francisco to Lisbon
F^1 the TAP one via Newark is $640, lands at 7am
M 7am again. you and mornings
F+laugh
M book it, I'll pay you back
F booked!! you owe me $640 😌
M sending now
F+like
== 2025-01-12 08:10
F long run today, 4 miles. the plan says easy pace
M I'll meet you at the boathouse at 9
~ 2h
F my knees are old
M stretch tonight, I mean it
F yes coach
== 2025-01-19 17:45
F how is the new project at work?
M honestly stressful. the launch moved up two weeks and my manager wants a demo friday
F ugh. is it the dashboard thing?
M yes. it works, it just doesn't work fast
F you'll get it. you always do the heroic all nighter
M I'm too old for all nighters
F+laugh
== 2025-01-24 18:20
M the demo went well!!
F TOLD YOU
M my manager said "this is exactly what we needed"
F celebration ramen tonight?
M yes. Marufuku at 7?
F see you there
F+love
== 2025-02-02 12:30
F@ sunset|sourdough attempt number 3
M# that's a real loaf!!
F+love
F the starter is finally alive. I named him Gerald
M of course you did
M can I have some starter?
F Gerald doesn't share
F+laugh
F kidding, I'll bring you a jar on sunday
== 2025-02-09 09:40
F 5 miles done!! longest run of my life
M+emph
M proud of you
F@ ggpark|the bison were watching
M the bison are our coaches now
F+like
F-like
F+laugh
== 2025-02-14 19:00
F question: where do we stay in Lisbon?
M I was thinking Alfama, it's old and hilly and close to everything
F hilly 😬 my legs after the long runs
M we're training for a 12k, we can handle some hills
F fair. this one looks nice, $95 a night
F> https://www.airbnb.com/rooms/58213377|Sunny flat with a terrace in Alfama
M ooh the terrace
M* book it?|book it! split it 50/50
F done. 6 nights, $570 total, so $285 each
M sending
F+like
== 2025-02-22 16:10
F so. my landlord just told me he's selling the building
M oh no. when?
F he says I have until the end of July
M that's actually a decent amount of time
F I guess. but the rents now are insane. I love my flat 😭
M we'll find you a better one. with a real kitchen this time
F one with a kitchen where Gerald can live in peace
F+laugh
== 2025-03-02 10:00
M long run: 6 miles!! the plan is working
F I'm dying but yes
F@ lake|proof
M+love
F brunch? I need pancakes
M Commis? no, that's dinner. the diner on Grand?
F yes the diner
== 2025-03-11 20:15
F ok Lisbon list. 1) Alfama 2) Belém 3) Sintra day trip 4) Porto for two nights?
M Porto for two nights means we move hotels
F is that bad?
M no, it's fine. the train is like €30
F and we need to eat bacalhau and pastéis de nata every day
M every single day
F+emph
F also I found a cooking class! €65 each, we make cataplana
F> https://www.cookinglisbon.com/classes|Cooking Lisbon: Portuguese cooking classes
M yes yes yes
== 2025-03-20 22:30
M! ugh my manager again
M sorry, ignore that, it's fine
F are you ok?
M yes, just a long day at work. the launch is next week
F wanna talk? or wanna distract yourself with pictures of Porto
M pictures of Porto please
F@ porto|not mine, from my aunt last year, but LOOK
M ok that's unreal
== 2025-03-30 09:15
F 7 miles!!
M+emph
M how do you feel
F weirdly amazing. the plan says 8 before the race
M we'll do 8 in Lisbon lol
F the hills will do 8 for us
F+laugh
)";

// April 2025: the Lisbon trip.
constexpr std::string_view kChapter2 = R"(
== 2025-04-13 18:00
F packing list: running shoes, sunscreen, stretchy pants for all the food
M passport??
F ...passport. yes. thank you
F+laugh
M see you at SFO at 5:30
== 2025-04-14 05:20
F I'm at the gate already, who's the morning person now
M I'm at security, the line is huge
F I got you a coffee
M+love
== 2025-04-15 10:40
F@ alfama|our street!!
M the terrace is even better than the photos
F the landlady left us a bottle of port
M Lisbon is the best decision we ever made
F+love
== 2025-04-15 21:15
F& alfama
F in case you get lost again
M I didn't get lost, I was exploring
F you were lost for 40 minutes
F+laugh
== 2025-04-16 13:00
M@ belem belem|the tower and a very long line for pastéis de nata
F worth it. I had three
M four. don't judge
F+laugh
== 2025-04-17 09:30
F train to Sintra at 10:11 from Rossio, don't be late
M I'm literally next to you
F I'm texting you so you read it
F+laugh
~ 4h
F@ sintra sintra|Pena Palace looks like a cake
M^1 the yellow one is my favourite
F+like
M it was €20 each for the palace and the park
F so worth it
== 2025-04-18 19:45
F cooking class was the highlight of my life
M the cataplana!! I'm making it at home
F we need the recipe
M the chef said she'd email it
F@ alfama|our cataplana
M+love
== 2025-04-19 15:20
M@ porto porto|Porto is ridiculous
F+love
F the bridge!! the river!!
F dinner: I booked the place the guy from the train told us about, 8pm
M the guy with the dog?
F yes, he knows things
== 2025-04-20 23:10
F best trip ever. I don't want to go back to real life
M me neither. real life has my manager in it
F+laugh
F and my landlord
M let's look at flats as soon as we're back
== 2025-04-22 20:30
M home. I miss Portugal already
F the cataplana recipe came!!
F> https://www.cookinglisbon.com/recipes/cataplana|Cataplana de marisco
M cooking it this weekend. you're coming
F obviously
M also I did the math: I owe you €47 for dinners in Porto
F just buy me pastéis at that bakery on Mission and we're even
M deal
)";

// Summer 2025: the flat move, the race, birthday.
constexpr std::string_view kChapter3 = R"(
== 2025-05-04 08:00
F race is in two weeks!! 8 miles this morning?
M the long run. yes. 8:30?
F 8:30 at the boathouse
~ 3h
M 8 miles!!! we're ready
F we're so ready
F+emph
== 2025-05-18 07:05
F RACE DAY
M I'm at the start line, corral C
F I'm in D, I'll find you after
~ 2h
F@ ggpark|WE DID IT. 12k!!!
M 1 hour 14 minutes!!
F+emph
F+🎉
F I want a medal for life
M we got a medal. also tacos
F+love
== 2025-05-25 14:00
F ok flat hunting has officially started. I've seen 3 places and they were all terrible
M what was wrong?
F one had a bathtub in the kitchen
M oh no
F+laugh
F one was $3400 for a studio
M no
F and one had a landlord who asked for my credit score AND my star sign
M what's your star sign
F that's not the point
F+laugh
== 2025-06-01 11:30
F this one!! inner sunset, 1 bedroom, big kitchen, $2650
F> https://sfbay.craigslist.org/sfc/apa/d/san-francisco-sunny-1br-big-kitchen/7811234567.html|Sunny 1BR with big kitchen - Inner Sunset
M^2 the kitchen has a window!
F Gerald would love it
M when can you see it?
F tomorrow at 6. come with me?
M of course
F+love
== 2025-06-02 19:40
F I applied!!
M it was perfect. the light!!
F the landlord seemed normal too
M no star sign questions?
F not a single one
F+laugh
== 2025-06-05 12:10
F I GOT THE FLAT
M+emph
M AAAAA
M yesss congrats!!!
F move in july 15. deposit is $2650 😬
M worth it. the kitchen!!
F the kitchen!!!
== 2025-06-14 17:30
F question: would you help me move? I'll pay in pizza
M obviously. when?
F saturday july 12. I booked a van, $89 for the day
M I'll bring boxes, we have a ton from the office
F you're the best
F+love
== 2025-06-22 10:15
M happy birthday!!! 🎂🎉
F thank youuuu
M party still on for saturday?
F yes! at my place, the last party in the old flat
M what can I bring?
F a cake? the lemon one from Tartine?
M done. I'll get the big one
F+love
== 2025-06-28 23:50
F that was the best birthday party
M your neighbours might disagree
F+laugh
F@ lake|everyone on the roof
M who brought the karaoke machine
F Jen. we don't talk about it
F thank you for the cake, it was gone in 10 minutes
M+love
== 2025-07-06 20:00
F packing is a nightmare. how do I own 14 mugs
M you have a mug problem
F I have a mug COLLECTION
F+laugh
M how many boxes so far?
F 22. and the kitchen isn't done
M I'm bringing more boxes tomorrow
== 2025-07-12 08:30
F van is here!!
M on my way with coffee and tape
~ 5h
F we did it. everything is in the new flat
F@ sunset|the kitchen!!!
M+love
M my arms are gone
F pizza on me. also here's your $40 for the tape and the boxes
M thanks!
F& sunset
F the new address, for your records
M saved it
== 2025-07-19 18:45
M how's the new flat?
F I love it so much. I cooked three times this week
M three times! who are you
F the kitchen made me do it
F made the cataplana from Lisbon
M without me??
F+laugh
F next time, I promise
== 2025-07-27 09:00
F running again? I haven't run since the race
M me neither. new plan: a half marathon in October?
F ...a half marathon is 13 miles
M 13.1
F+laugh
F ok. send me a plan
M> https://www.halhigdon.com/training/half-marathon-training/novice-1-half-marathon/|Novice 1 Half Marathon Training Plan
F 12 weeks. tuesday thursday sunday again?
M same as before. long run sunday
F+like
)";

// Autumn and winter 2025: the half marathon, work news.
constexpr std::string_view kChapter4 = R"(
== 2025-08-10 10:30
F 6 mile long run done, the new flat is near Golden Gate Park so it's all flat
M lucky. I had hills
F@ ggpark|the bison again
M the bison are still coaching
F+laugh
== 2025-08-18 20:10
F big news: I got an offer from the design studio!!
M+emph
M THE one you interviewed with??
F yes!! senior designer. I start in september
M that's amazing. you deserve it
F and a raise, $18k more
M dinner on you then
F+laugh
F dinner on me. thursday?
== 2025-08-21 19:30
M@ dolores|celebration at the park before dinner
F+love
F I still can't believe it
M what's your new manager like?
F she seems great. she asked about my portfolio for an hour
M that's a good sign
== 2025-09-01 08:50
F first day at work!! nervous
M you'll be great. text me at lunch
~ 4h
F everyone is so nice. there's a cold brew machine
M that's the most important thing
F+laugh
== 2025-09-14 09:20
F 9 miles!! the plan said 9 and I did 9
M+emph
M I did 8.5, my knee was weird
F stretch!!
M yes coach
F+laugh
== 2025-09-20 13:00
F cooking day: I'm making the pork dumplings again, want to come?
M YES. what should I bring
F scallions and dipping sauce stuff. soy sauce, black vinegar, chili oil
M on it
~ 4h
F@ sunset|dumpling night
M 48 dumplings. we made 48 dumplings
F and we ate 40
F+laugh
== 2025-10-05 10:00
F half marathon in two weeks!! 11 miles today?
M 11 miles. oof. ok
~ 3h
M done. I'm a husk
F we're ready though
F+like
== 2025-10-19 06:40
F race day 2!!
M I'm at the start. this is so early
F the half marathon waits for no one
~ 3h
F@ ggpark ggpark|WE FINISHED A HALF MARATHON
M 2 hours 9 minutes!!!
F+emph
F I'm never running again
M you said that last time
F+laugh
== 2025-10-26 18:00
M how is the new job?
F really good. the first big presentation is friday
M the rebrand?
F yes. I'm nervous, the whole studio will be there
M you'll be amazing. practise on me?
F saturday? I'll cook
M deal
F+love
== 2025-10-31 17:40
F the presentation went well!!
M TOLD YOU
F+laugh
F the client said "this is exactly what we needed"
M that's what my manager said about my demo!! full circle
== 2025-11-09 15:10
M thanksgiving at my place this year?
F yes! what do you need
M you're in charge of pie. and the mushroom risotto, you do it better than me now
F the student has become the master
F+laugh
M is Jen coming?
F she said yes, with the karaoke machine
M no
F+laugh
== 2025-11-27 21:30
F best thanksgiving
M the pie!!
F@ dolores|the view from your roof
M+love
F I owe you $35 for the groceries
M you brought the pie, we're even
== 2025-12-06 11:00
F winter running plan? it's cold and dark
M 3 miles twice a week and one long run. no races till spring
F ok. the lake on sundays?
M the lake on sundays
F+like
== 2025-12-20 19:15
F Tahoe trip in january? Jen has a cabin
M yes!! how much?
F $120 each for the weekend, and we split the gas
M I'm in
F+love
F> https://www.airbnb.com/rooms/77421903|Cozy cabin near Emerald Bay
M ooh, a fireplace
)";

// 2026: Tahoe, Oaxaca, the second birthday, a new running goal.
constexpr std::string_view kChapter5 = R"(
== 2026-01-17 14:30
F@ tahoe tahoe|Emerald Bay in the snow
M this is unreal
F+love
F the cabin has a hot tub
M I'm never leaving
F+laugh
== 2026-01-18 20:00
M Jen brought the karaoke machine to Tahoe
F of course she did
M your song was "Dancing Queen"
F+question
F+laugh
F it's a classic
== 2026-01-25 10:40
F back home. I owe you for the gas: $28?
M yes, thanks
F sent
M+like
F also I'm making risotto tonight, I can't stop thinking about the mushroom one
M the student really has become the master
F+laugh
== 2026-02-08 11:20
M new running goal: the Oakland half in March?
F we just survived the last one
M that was four months ago
F ...ok fine. same plan?
M same plan, 10 weeks this time
F+like
== 2026-02-15 09:45
F long run: 8 miles, the lake, freezing
M@ lake|frozen but proud
F+love
== 2026-02-24 21:00
F work is intense. three clients at once
M how's your manager with it?
F supportive, she took one of them off me
M that's a good manager
F I know. my last one would have said "just work the weekend"
M+laugh
== 2026-03-04 18:30
M I got promoted!!
F+emph
F WHAT
M team lead. starting april
F we're celebrating. that ramen place?
M Marufuku, like the old days
F+love
== 2026-03-22 07:00
F Oakland half today!!
M see you at the start
~ 3h
M@ lake|2:01!!! new record
F+emph
F 2:04 for me!! we're fast now
M we're athletes
F+laugh
== 2026-04-05 13:10
F cooking class here in SF? there's a pasta one, $85 each
M like Lisbon!!
F exactly like Lisbon
F> https://www.sfcookingschool.com/classes/fresh-pasta|Fresh Pasta Workshop
M book it
F+like
== 2026-04-18 20:40
F pasta class was amazing
F@ sunset|ravioli, made by us
M our ravioli were the best in the class
F the teacher said they were "rustic"
M that's what I said about your dumplings!!
F+laugh
== 2026-05-02 16:00
F idea: Oaxaca in the fall? mole, markets, mezcal
M yes. October?
F October, for the Día de Muertos
M flights?
F $480 from SFO
M that's cheaper than Lisbon
F booking?
M* booking!|booking! I'll pay you back
F+like
== 2026-05-16 09:30
M remember Lisbon? one year ago
F@ alfama|found this photo, our terrace
M+love
M we need to go back
F Oaxaca first
== 2026-06-02 19:00
F my flat's lease renews in august. the rent goes up $150
M ugh. are you going to move again?
F no way. I love this kitchen too much
M and Gerald
F Gerald has a window now, he's not going anywhere
F+laugh
== 2026-06-22 09:00
M happy birthday!!! 🎂
F thank you!! 31, can you believe it
M party?
F saturday, at the new flat. bring the lemon cake?
M the big one from Tartine
F+love
== 2026-06-27 23:30
F@ sunset|the party in my kitchen
M your kitchen is the best party room
F no karaoke this year
M Jen was devastated
F+laugh
F we all chipped in for your gift, it's $30 each, I'll send the request
M that's so nice
== 2026-07-11 10:20
M summer running? a trail run on Mount Tam?
F trails!! yes
~ 4h
F@ tam tam|Mount Tam. my legs are jelly
M+love
M the view though
== 2026-08-01 17:50
F question for you: can you water my plants next week? I'm in Chicago for work
M sure. how many plants?
F 11. and Gerald needs feeding
M I'll take care of Gerald
F+love
~ 5h
F@ chicago|the bean!
M so shiny
== 2026-08-23 12:00
F@ halfmoon|beach day
M I'm jealous, I'm at work on a saturday
F team lead problems
M exactly
F+laugh
== 2026-09-12 18:00
F Oaxaca list: mole at the market, the Monte Albán ruins, a cooking class
M a cooking class again!! of course
F we're cooking class people now
F+laugh
M how much is it?
F $60 each, we make three moles
== 2026-09-26 20:30
F Portland weekend before Oaxaca? Powell's, donuts, forest
M yes. train or drive?
F drive, I'll do the first half
~ 2h
M& portland
M meet me here saturday at noon
F+like
== 2026-09-27 13:30
F@ portland|I bought 6 books
M of course you did
F+laugh
== 2026-10-30 12:00
F@ oaxaca oaxaca|Oaxaca!!!
M the colours!!
F+love
F cooking class was amazing, the black mole took 3 hours
M we're making it at home
== 2026-11-01 22:00
M best trip since Lisbon
F the best trip since Lisbon
F+love
F I owe you $64 for the class and the mezcal
M send it whenever
== 2026-11-08 09:30
F back to running? the lake, 5 miles?
M the lake. 9am
F+like
~ 3h
F two years of running together, do you realise
M since "running is a punishment"
F+laugh
F next year: a full marathon?
M ...let's talk about it over dumplings
F+love
)";

}  // namespace

// The chapters' notation: "== 2024-12-02 19:10" opens a scene, "~ 2h" or "~ 50m" lets time pass,
// and lines starting with "//" are skipped. Other lines begin with M for the user or F for the
// friend, then a marker. A space is a plain message, # one kept only in the body, ^2 a reply to
// the second message back, * versions split by bars, ! an unsent message, @ photos with a caption,
// & a location card, > a link with a title. + and - add or remove a reaction.
const std::vector<std::string_view>& sampleScript() {
    // The views point at string literals, which last as long as the program, so nothing is copied.
    // Each literal opens with a line break, giving an empty first line that the reader skips. A
    // chapter should start with a header, since lines before it would join the preceding chapter's
    // last scene. Chapter order matters little otherwise, because the scenes are sorted by start
    // time afterwards. The raw strings take quotes and backslashes as they are, but a closing
    // parenthesis directly followed by a quote would end the literal early.
    static const std::vector<std::string_view> chapters = {kChapter1, kChapter2, kChapter3, kChapter4, kChapter5};
    // Editing a chapter reaches further than the edited line. Scene starts are fixed by their
    // headers, but pauses come from one random sequence, so an added message or reaction changes
    // the times inside later scenes, and an added photo renumbers and shifts the ones after it. A
    // new scene less than two days from a generated check-in removes that check-in, and the later
    // ones then take different exchanges and miles. An added message between a reply and its
    // target also means raising the reply's number.
    return chapters;
}

}  // namespace saylark::makedb
