/*
 * Turns random draws into chat text in four languages. A Language value selects a Pack of
 * read-only tables; line picks a template of the wanted kind from it and passes it to fill, which
 * replaces the braced slots with further draws, or for a link builds a web address from the same
 * tables. The only changing state is the caller's Random, so the number and order of draws shape
 * the result, and an added draw shifts what follows. reactionText stands apart: it draws nothing
 * and builds an English sentence from a type number.
 */
#include "makedb/Content.hpp"

#include <array>
#include <span>

namespace saylark::makedb {

namespace {

using Words = std::span<const std::string_view>;

// The tables of one language. Templates hold slots in braces: {name} someone
// mentioned, {place} and {city} a place, {time}, {day}, {money} an amount,
// {link} a web link, {food}, {n} a small number.
struct Pack {
    // Handed out exactly as stored, without passing through fill, so a slot written in one of
    // these would show up with its braces.
    Words firstNames, lastNames, groupNames;
    // Slot fillers: fill copies the drawn entry in verbatim and does not scan it again, so a slot
    // inside an entry would not be replaced.
    Words times, days, foods, amounts;
    // One template list per LineKind other than link. The switch in line chooses among them, so a
    // new list needs a case there to be used.
    Words greeting, plan, question, answer, money, place, caption, shortReply, news;
    // Serves the {place} and {city} slots as well as the addresses made by link, so a new row
    // shows up in both.
    std::span<const PlaceInfo> places;
    // Put before an address by line without going through fill, so these must be plain text with
    // no slots.
    Words linkIntro;
};

// ---- English -------------------------------------------------------------
constexpr std::string_view enFirst[] = {"Emma",  "Olivia", "Liam",  "Noah",  "Ava",    "Mia",
                                        "Ethan", "Grace",  "Lucas", "Chloe", "Daniel", "Hannah",
                                        "Jack",  "Sophie", "Ryan",  "Megan", "Nathan", "Zoe"};
constexpr std::string_view enLast[] = {"Carter", "Bennett", "Hughes", "Foster", "Reed",   "Parker",
                                       "Walsh",  "Coleman", "Hayes",  "Murphy", "Brooks", "Sullivan"};
// Emoji are stored as UTF-8 like the rest of the text; nothing here counts or cuts characters, so
// multi-byte names pass through whole.
constexpr std::string_view enGroups[] = {"Book club 📚",    "Family",          "Road trip 2.0",
                                         "Roommates",      "Sunday soccer ⚽", "Mom's birthday planning",
                                         "Work lunch crew"};
// Mostly bare times, because the templates supply the "at": "Let's meet at {place} at {time}" can
// give "Let's meet at Central Park at noon".
constexpr std::string_view enTimes[] = {"7", "7:30", "8", "noon", "6:15", "9", "around 5", "10 am"};
// Entries such as "on Sunday" bring their own preposition, so templates can set {day} down bare:
// "Let's do {food} after work {day}" can give "Let's do ramen after work on Sunday".
constexpr std::string_view enDays[] = {"tomorrow",  "Saturday", "Friday night", "next weekend",
                                       "on Sunday", "tonight",  "Thursday"};
// Used in two ways: as the {food} slot and as the search word in link, where the space in "dim
// sum" becomes a dash.
constexpr std::string_view enFoods[] = {"tacos", "pizza", "sushi", "ramen", "brunch", "burgers", "pho", "dim sum"};
// Amounts are finished text, not numbers: the currency sign or word and the grouping comma in
// "$1,200" belong to the entry, so templates must not add their own.
constexpr std::string_view enAmounts[] = {"$20", "$45", "$12.50", "$300", "30 bucks", "$8", "15 dollars", "$1,200"};
// {name} takes the friendName given to line. An empty name is not replaced by a drawn one, so "Hi
// {name}!" would become "Hi !".
constexpr std::string_view enGreeting[] = {"Hey!", "Morning ☀️",      "hey you",       "Hi {name}!", "Are you up?",
                                           "Yo",   "Hey, quick question", "Happy Friday!!"};
// A template with several slots makes one draw per drawn slot, from left to right: "Want to grab
// {food} {day}?" draws a food first and then a day.
constexpr std::string_view enPlan[] = {"Want to grab {food} {day}?",
                                       "Let's meet at {place} at {time}",
                                       "I booked a table for {time} {day}",
                                       "Movie {day}? The new one starts at {time}",
                                       "Can you pick me up at {time}?",
                                       "I'll be there around {time}",
                                       "Running 10 min late, sorry!",
                                       "Flight lands at {time}, see you at arrivals",
                                       "Dinner at my place {day}, bring {name}?",
                                       "We're going hiking {day}, you in?",
                                       "Meet you outside {place}",
                                       "Let's do {food} after work {day}"};
// Questions and answers are drawn independently, so an answer has to read acceptably after
// questions it was not written for.
constexpr std::string_view enQuestion[] = {
    "Did you get home ok?",    "What time works for you?",      "Have you been to {place}?",
    "Is {name} coming too?",   "Do you still have my charger?", "Should I bring anything?",
    "How was the interview??", "Which one do you like better?", "Are we still on for {day}?",
    "Where did you park?",     "Can you send me the address?",  "Did you see what {name} posted?"};
constexpr std::string_view enAnswer[] = {"Yes!",
                                         "Sounds good to me",
                                         "Sure, {time} works",
                                         "Can't {day}, how about Sunday?",
                                         "Haha no way",
                                         "I think so, let me check",
                                         "Totally",
                                         "Not yet, will tell you later",
                                         "It went really well actually",
                                         "The blue one for sure",
                                         "Perfect 👍",
                                         "Ok see you then",
                                         "I'm on my way",
                                         "Just got home, thanks!"};
// Sentences are written to take amounts of different shapes: "Dinner came to {money} each" works
// with "$12.50" as well as "30 bucks".
constexpr std::string_view enMoney[] = {"I paid {money} for the tickets, send me your half when you can",
                                        "Dinner came to {money} each",
                                        "Sent you {money} for the groceries",
                                        "Do you owe me {money} or was it the other way round?",
                                        "Rent is going up by {money} 😬",
                                        "Found it on sale for {money}!",
                                        "Can you lend me {money} until Friday?"};
// {place} and {city} each draw a row of their own. A template using both could pair a park with
// another row's city, so these lines use one or the other.
constexpr std::string_view enPlace[] = {
    "We're at {place}, come find us",   "This view from {place} 😍",           "Just arrived in {city}!",
    "{place} is closed today, plan B?", "Parking near {place} is impossible", "The line at {place} is huge"};
constexpr std::string_view enCaption[] = {"Look at this!",         "Best day ever",    "From this morning",
                                          "Found this at {place}", "Guess where I am", "Throwback 😂",
                                          "Sunset in {city}"};
// These still pass through fill, but without slots they come out unchanged and cost only the one
// draw that picks them.
constexpr std::string_view enShort[] = {"ok", "lol",  "haha", "omg",     "yes", "no", "👍",      "❤️",
                                        "😂😂", "sure", "np",   "thanks!", "k",   "🙌",  "hahaha", "wow"};
// With Emma as friendName and the Bondi Beach row drawn for {city}, "{name} is moving to {city}"
// becomes "Emma is moving to Sydney".
constexpr std::string_view enNews[] = {"Guess what, I got the job!!",
                                       "My car broke down again",
                                       "{name} is moving to {city}",
                                       "I finally finished that book you lent me",
                                       "The cat knocked my plant over lol",
                                       "I'm so tired today",
                                       "We adopted a puppy 🐶",
                                       "Started running again, 5k this morning"};
// Name, city, latitude, longitude, the last two in signed degrees. Bondi Beach shows the southern
// case, -33.8908 with 151.2743, while the American rows have a positive latitude and a negative
// longitude.
constexpr PlaceInfo enPlaces[] = {
    {"Golden Gate Park", "San Francisco", 37.7694, -122.4862},
    {"Central Park", "New York", 40.7829, -73.9654},
    {"Pike Place Market", "Seattle", 47.6097, -122.3422},
    {"Millennium Park", "Chicago", 41.8826, -87.6226},
    {"Blue Bottle Coffee", "Oakland", 37.8044, -122.2712},
    {"Bondi Beach", "Sydney", -33.8908, 151.2743},
    {"Camden Market", "London", 51.5413, -0.1465},
    {"Stanley Park", "Vancouver", 49.3043, -123.1443},
};
constexpr std::string_view enLinkIntro[] = {
    "Check this out", "You need to see this", "This is the place I told you about", "Tickets are here", "lol", ""};

// ---- Spanish -------------------------------------------------------------
constexpr std::string_view esFirst[] = {"Lucía", "Mateo", "Sofía",  "Javier",  "Carmen", "Diego", "Valeria",
                                        "Pablo", "Elena", "Andrés", "Martina", "Álvaro", "Paula", "Hugo"};
constexpr std::string_view esLast[] = {"García",  "Martínez", "López", "Sánchez", "Romero",
                                       "Navarro", "Torres",   "Ruiz",  "Morales", "Ortega"};
constexpr std::string_view esGroups[] = {"Viaje a Lisboa 🇵🇹", "Familia", "Cumple de Marta 🎂", "Pádel martes",
                                         "Piso Lavapiés"};
// Hours keep their article here, since the templates end in a bare "a": "Te recojo a {time}" with
// "las 8" gives "Te recojo a las 8".
constexpr std::string_view esTimes[] = {"las 8", "las 9 y media", "las 2", "mediodía", "las 7", "las 10"};
// The article is part of the entry, so "¿Quedamos {day} para {food}?" can give "¿Quedamos el
// sábado para paella?" without the template knowing the day's gender.
constexpr std::string_view esDays[] = {"mañana",   "el sábado",  "el viernes por la noche",
                                       "el finde", "el domingo", "esta noche"};
constexpr std::string_view esFoods[] = {"unas tapas", "paella", "unas cañas", "churros", "un menú del día", "tacos"};
// The comma is the decimal mark in these entries, unlike the thousands comma in the English table;
// the text is never parsed, so both forms can stand.
constexpr std::string_view esAmounts[] = {"20 euros", "€15", "€7,50", "45 euros", "€120", "300 pesos", "€2,80"};
constexpr std::string_view esGreeting[] = {"¡Hola!", "Buenos días ☀️", "Ey {name}", "¿Qué tal?",
                                           "Holaaa", "¿Estás despierta?",   "Buenas"};
// A line opening with "¿" is left alone by the capitalising step in fill, which acts only when the
// template's first character is a brace, so write the capital here.
constexpr std::string_view esPlan[] = {
    "¿Quedamos {day} para {food}?",          "Nos vemos en {place} a {time}",
    "He reservado mesa para {day} a {time}", "Te recojo a {time}",
    "Llego en 10 minutos, perdona",          "¿Vamos al cine {day}? Empieza a {time}",
    "Cena en casa {day}, ¿te apuntas?",      "El tren sale a {time}, no llegues tarde"};
constexpr std::string_view esQuestion[] = {
    "¿Llegaste bien a casa?", "¿A qué hora te va bien?", "¿Has estado en {place}?", "¿Viene {name} también?",
    "¿Traigo algo?",          "¿Qué tal la entrevista?", "¿Me pasas la dirección?", "¿Seguimos en pie para {day}?"};
// "{day} no puedo, ¿el domingo?" starts with a slot: drawing "esta noche" gives "Esta noche no
// puedo, ¿el domingo?", the capital coming from fill.
constexpr std::string_view esAnswer[] = {"¡Sí!",
                                         "Me parece genial",
                                         "Vale, a {time} me va bien",
                                         "{day} no puedo, ¿el domingo?",
                                         "Jajaja qué dices",
                                         "Creo que sí, lo miro",
                                         "Perfecto 👍",
                                         "Voy de camino",
                                         "Ya estoy en casa, gracias",
                                         "Fue muy bien la verdad"};
constexpr std::string_view esMoney[] = {"Pagué {money} por las entradas, pásame tu parte cuando puedas",
                                        "Salimos a {money} cada uno", "Te he hecho un Bizum de {money}",
                                        "¿Te debo {money} o era al revés?", "El alquiler sube {money} 😬"};
constexpr std::string_view esPlace[] = {"Estamos en {place}, venid", "Qué vistas desde {place} 😍",
                                        "¡Acabo de llegar a {city}!", "{place} está cerrado hoy, ¿plan B?",
                                        "La cola en {place} es enorme"};
constexpr std::string_view esCaption[] = {"¡Mira esto!", "Qué día más bonito", "Esta mañana", "Encontrado en {place}",
                                          "Atardecer en {city}"};
constexpr std::string_view esShort[] = {"vale", "jajaja", "jaja",     "sí", "no",        "👍",       "❤️",
                                        "ok",   "genial", "gracias!", "😂",  "vale vale", "jajajaja"};
constexpr std::string_view esNews[] = {"¡Me han dado el trabajo!", "Se me ha vuelto a estropear el coche",
                                       "{name} se muda a {city}", "Estoy agotada hoy", "¡Hemos adoptado un perrito! 🐶"};
// Madrid stands in two of the seven rows, so two of the seven indexes yield it for {city}.
// Longitudes near zero change sign within the country: Barcelona is positive, Madrid negative.
constexpr PlaceInfo esPlaces[] = {
    {"Parque del Retiro", "Madrid", 40.4153, -3.6845},
    {"Sagrada Família", "Barcelona", 41.4036, 2.1744},
    {"Mercado de San Miguel", "Madrid", 40.4154, -3.7090},
    {"La Alhambra", "Granada", 37.1761, -3.5881},
    {"Plaza de España", "Sevilla", 37.3772, -5.9869},
    {"Palacio de Bellas Artes", "Ciudad de México", 19.4352, -99.1412},
    {"Cerro San Cristóbal", "Santiago", -33.4254, -70.6336},
};
constexpr std::string_view esLinkIntro[] = {"Mira esto", "Este es el sitio del que te hablé", "Las entradas", "jajaja",
                                            ""};

// ---- Portuguese ----------------------------------------------------------
constexpr std::string_view ptFirst[] = {"Ana",  "João",   "Beatriz", "Pedro", "Mariana", "Lucas",
                                        "Inês", "Rafael", "Camila",  "Tiago", "Larissa", "Gabriel"};
constexpr std::string_view ptLast[] = {"Silva",   "Santos",   "Oliveira",  "Costa",   "Pereira",
                                       "Almeida", "Ferreira", "Rodrigues", "Carvalho"};
constexpr std::string_view ptGroups[] = {"Família 💚", "Viagem pro Rio", "Churrasco sábado", "Turma da faculdade"};
// Entries include the preposition, "às" or "ao", because it changes with the hour. Templates
// therefore write {time} alone: "Passo aí {time}" gives "Passo aí às 8".
constexpr std::string_view ptTimes[] = {"às 8", "às 19h", "ao meio-dia", "às 9 e meia", "às 6"};
// Some days need "no" and others nothing, so the entry decides: "Cinema {day}?" can become "Cinema
// no sábado?" or "Cinema amanhã?".
constexpr std::string_view ptDays[] = {"amanhã",           "no sábado", "sexta à noite",
                                       "no fim de semana", "domingo",   "hoje à noite"};
constexpr std::string_view ptFoods[] = {"um açaí", "pastel de nata", "feijoada", "uma pizza", "um churrasco", "sushi"};
constexpr std::string_view ptAmounts[] = {"R$ 50", "$30", "€12", "R$ 120,00", "20 euros", "R$ 15"};
constexpr std::string_view ptGreeting[] = {"Oi!", "Bom dia ☀️", "Olá {name}", "E aí?", "Oiii", "Tudo bem?"};
// No "às" belongs before {time} in these lines, since the table entry already has it; adding one
// would double it.
constexpr std::string_view ptPlan[] = {"Bora {day} comer {food}?",           "Te encontro no {place} {time}",
                                       "Reservei uma mesa pra {day} {time}", "Passo aí {time}",
                                       "Chego em 10 minutos, desculpa",      "Cinema {day}? Começa {time}",
                                       "Jantar lá em casa {day}, vem?"};
constexpr std::string_view ptQuestion[] = {
    "Chegou bem em casa?", "Que horas fica bom pra você?", "Já foi no {place}?",   "O {name} vem também?",
    "Levo alguma coisa?",  "Como foi a entrevista?",       "Me manda o endereço?", "Ainda tá de pé {day}?"};
// When {day} opens the line, the stored lower-case entry is raised by fill: "hoje à noite" gives
// "Hoje à noite não dá, domingo?".
constexpr std::string_view ptAnswer[] = {
    "Sim!",       "Fechado", "Pode ser {time}",    "{day} não dá, domingo?", "Kkkkk para", "Acho que sim, vou ver",
    "Perfeito 👍", "Tô indo", "Cheguei, obrigada!", "Foi ótimo na verdade"};
constexpr std::string_view ptMoney[] = {"Paguei {money} nos ingressos, me passa sua parte depois",
                                        "Deu {money} pra cada um", "Te mandei {money} no Pix",
                                        "Eu te devo {money} ou era o contrário?", "O aluguel subiu {money} 😬"};
constexpr std::string_view ptPlace[] = {"Estamos no {place}, vem", "Que vista do {place} 😍",
                                        "Acabei de chegar em {city}!", "O {place} tá fechado hoje, plano B?"};
constexpr std::string_view ptCaption[] = {"Olha isso!", "Dia perfeito", "Hoje de manhã", "Achei no {place}",
                                          "Pôr do sol em {city}"};
constexpr std::string_view ptShort[] = {"ok",     "kkkkk",  "kkk",    "sim",  "não", "👍",
                                        "❤️", "beleza", "valeu!", "rsrs", "😂",   "tá bom"};
constexpr std::string_view ptNews[] = {"Consegui o emprego!!", "Meu carro quebrou de novo",
                                       "A {name} vai se mudar pra {city}", "Tô morta de cansaço hoje",
                                       "Adotamos um cachorrinho 🐶"};
// Rows cover Portugal and Brazil: Lisbon has a positive latitude and a negative longitude, while
// the Brazilian rows are negative in both.
constexpr PlaceInfo ptPlaces[] = {
    {"Torre de Belém", "Lisboa", 38.6916, -9.2160},         {"Praça do Comércio", "Lisboa", 38.7075, -9.1364},
    {"Livraria Lello", "Porto", 41.1469, -8.6148},          {"Cristo Redentor", "Rio de Janeiro", -22.9519, -43.2105},
    {"Parque Ibirapuera", "São Paulo", -23.5874, -46.6576}, {"Pão de Açúcar", "Rio de Janeiro", -22.9486, -43.1566},
};
constexpr std::string_view ptLinkIntro[] = {"Olha isso", "Esse é o lugar que te falei", "Os ingressos", "kkkkk", ""};

// ---- French --------------------------------------------------------------
constexpr std::string_view frFirst[] = {"Camille", "Léa",  "Hugo",  "Chloé", "Louis",   "Manon",
                                        "Théo",    "Inès", "Jules", "Clara", "Antoine", "Juliette"};
constexpr std::string_view frLast[] = {"Martin",  "Bernard", "Dubois",   "Moreau", "Laurent",
                                       "Lefèvre", "Roux",    "Fournier", "Girard"};
constexpr std::string_view frGroups[] = {"Week-end à Lyon", "Famille ❤️", "Coloc", "Anniversaire de Léa 🎉"};
// No preposition here; the templates say "à {time}", which suits "20h" and "midi" alike.
constexpr std::string_view frTimes[] = {"20h", "19h30", "midi", "18h", "9h", "21h"};
constexpr std::string_view frDays[] = {"demain", "samedi", "vendredi soir", "ce week-end", "dimanche", "ce soir"};
// The article sits in the entry, as genders differ: "On se fait {food} {day} ?" can give "On se
// fait une raclette samedi ?".
constexpr std::string_view frFoods[] = {"un brunch", "une crêpe", "des sushis", "un verre", "une raclette", "un kebab"};
constexpr std::string_view frAmounts[] = {"20 euros", "€15", "€8,50", "35 euros", "€250", "€3,20"};
constexpr std::string_view frGreeting[] = {"Coucou !", "Salut {name}", "Bonjour ☀️",
                                           "Ça va ?",  "Hello",        "Tu dors ?"};
// French sets a space before the question mark, so the one between "{day}" and "?" is deliberate
// and fill copies it through.
constexpr std::string_view frPlan[] = {"On se fait {food} {day} ?",        "Rendez-vous à {place} à {time}",
                                       "J'ai réservé pour {day} à {time}", "Je passe te prendre à {time}",
                                       "J'arrive dans 10 minutes, désolé", "Ciné {day} ? La séance est à {time}",
                                       "Dîner chez moi {day}, tu viens ?"};
constexpr std::string_view frQuestion[] = {"Tu es bien rentrée ?",      "Quelle heure t'arrange ?",
                                           "Tu connais {place} ?",      "{name} vient aussi ?",
                                           "J'apporte quelque chose ?", "Alors cet entretien ??",
                                           "Tu m'envoies l'adresse ?",  "C'est toujours bon pour {day} ?"};
// "{day} je peux pas, dimanche ?" with "ce soir" drawn becomes "Ce soir je peux pas, dimanche ?".
constexpr std::string_view frAnswer[] = {"Oui !",
                                         "Ça marche",
                                         "OK pour {time}",
                                         "{day} je peux pas, dimanche ?",
                                         "Mdr n'importe quoi",
                                         "Je crois, je vérifie",
                                         "Parfait 👍",
                                         "J'arrive",
                                         "Bien rentrée, merci !",
                                         "Super bien en fait"};
constexpr std::string_view frMoney[] = {"J'ai payé {money} pour les billets, tu me rembourses ta part ?",
                                        "Ça fait {money} chacun", "Je t'ai viré {money}",
                                        "Je te dois {money} ou c'est l'inverse ?", "Le loyer augmente de {money} 😬"};
constexpr std::string_view frPlace[] = {"On est à {place}, rejoins-nous", "La vue depuis {place} 😍",
                                        "Je viens d'arriver à {city} !", "{place} est fermé aujourd'hui, plan B ?"};
constexpr std::string_view frCaption[] = {"Regarde ça !", "Journée parfaite", "Ce matin", "Trouvé à {place}",
                                          "Coucher de soleil à {city}"};
constexpr std::string_view frShort[] = {"ok",     "mdr",      "ptdr",    "oui", "non", "👍",
                                        "❤️", "d'accord", "merci !", "😂",   "top", "grave"};
constexpr std::string_view frNews[] = {"J'ai eu le poste !!", "Ma voiture est encore en panne",
                                       "{name} déménage à {city}", "Je suis crevée aujourd'hui",
                                       "On a adopté un chiot 🐶"};
// Hyphens in these names survive in link, which replaces spaces only: "Mont Saint-Michel" becomes
// "Mont_Saint-Michel".
constexpr PlaceInfo frPlaces[] = {
    {"Café de Flore", "Paris", 48.8540, 2.3326},
    {"Jardin du Luxembourg", "Paris", 48.8462, 2.3372},
    {"Vieux-Port", "Marseille", 43.2951, 5.3740},
    {"Place Bellecour", "Lyon", 45.7578, 4.8320},
    {"Mont Saint-Michel", "Le Mont-Saint-Michel", 48.6361, -1.5115},
    {"Vieux-Québec", "Québec", 46.8123, -71.2145},
};
constexpr std::string_view frLinkIntro[] = {"Regarde ça", "C'est l'endroit dont je t'ai parlé", "Les billets", "mdr",
                                            ""};

// The rows run English, Spanish, Portuguese, French and are indexed by the Language value, as are
// kWikiHost and kCodes; a new language needs an entry at the same position in all three.
// Initialisation is by position, and every field except places has the type Words, so two swapped
// lists would still compile and simply produce the wrong kind of text.
constexpr Pack kPacks[] = {
    {enFirst, enLast, enGroups, enTimes, enDays, enFoods, enAmounts, enGreeting, enPlan, enQuestion, enAnswer, enMoney,
     enPlace, enCaption, enShort, enNews, enPlaces, enLinkIntro},
    {esFirst, esLast, esGroups, esTimes, esDays, esFoods, esAmounts, esGreeting, esPlan, esQuestion, esAnswer, esMoney,
     esPlace, esCaption, esShort, esNews, esPlaces, esLinkIntro},
    {ptFirst, ptLast, ptGroups, ptTimes, ptDays, ptFoods, ptAmounts, ptGreeting, ptPlan, ptQuestion, ptAnswer, ptMoney,
     ptPlace, ptCaption, ptShort, ptNews, ptPlaces, ptLinkIntro},
    {frFirst, frLast, frGroups, frTimes, frDays, frFoods, frAmounts, frGreeting, frPlan, frQuestion, frAnswer, frMoney,
     frPlace, frCaption, frShort, frNews, frPlaces, frLinkIntro},
};

// The cast is not range-checked, so language must be one of the four values that have a row.
const Pack& pack(Language language) { return kPacks[static_cast<int>(language)]; }

// Needs a non-empty list, since an empty one has no valid index. The result views the static
// table, so it stays valid for the whole run. The list's size is the bound of the draw, so adding
// an entry can change what later runs pick.
std::string_view pickWord(Random& random, Words words) { return words[random.below(words.size())]; }

// Links per language: encyclopaedia articles about the pack's places, videos,
// and ticket or reservation pages with believable paths.
constexpr std::string_view kWikiHost[] = {"en", "es", "pt", "fr"};

// Copies the pattern character by character and swaps each slot for text. A slot name not in the
// chain below adds nothing, so a misspelt one vanishes from the line. The final capitalising step
// checks for an ASCII letter because the bytes of an accented letter fall outside 'a' to 'z' and
// are left untouched; subtracting 32 turns 'm' into 'M'.
std::string fill(Random& random, Language language, std::string_view pattern, std::string_view friendName) {
    const Pack& p = pack(language);
    std::string out;
    // The extra 24 bytes are only a guess at how much the slots add; longer text still grows the
    // string as usual.
    out.reserve(pattern.size() + 24);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            out.push_back(pattern[i]);
            continue;
        }
        // Templates must close each brace they open, as the scan resumes from the closing one. In
        // "Hi {name}!" the opening brace is at 3 and the closing one at 8, so the slot is the 4
        // characters from 4, "name".
        const std::size_t close = pattern.find('}', i);
        const std::string_view slot = pattern.substr(i + 1, close - i - 1);
        // Leaves i on the closing brace; the loop's own increment then moves to the character
        // after it.
        i = close;
        if (slot == "name") out += friendName;
        else if (slot == "place") out += place(random, language).name;
        else if (slot == "city") out += place(random, language).city;
        else if (slot == "time") out += pickWord(random, p.times);
        else if (slot == "day") out += pickWord(random, p.days);
        else if (slot == "food") out += pickWord(random, p.foods);
        else if (slot == "money") out += pickWord(random, p.amounts);
        else if (slot == "n") out += std::to_string(2 + random.below(9));
    }
    // A template may begin with a slot ("{day} no puedo"): capitalise an
    // ASCII first letter so the line reads as written.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z' && pattern[0] == '{') out[0] = static_cast<char>(out[0] - 32);
    return out;
}

}  // namespace

// Must keep the order of kPacks, so that a code always names the language whose tables are used
// for the text.
std::string_view languageCode(Language language) {
    static constexpr std::string_view kCodes[] = {"en", "es", "pt", "fr"};
    return kCodes[static_cast<int>(language)];
}

// These three take one draw each and return a view into the static tables, so callers need not
// copy the text to keep it.
std::string_view firstName(Random& random, Language language) { return pickWord(random, pack(language).firstNames); }
std::string_view lastName(Random& random, Language language) { return pickWord(random, pack(language).lastNames); }
std::string_view groupName(Random& random, Language language) { return pickWord(random, pack(language).groupNames); }

// Returns a reference to the constant row itself, so name, city and coordinates belong together as
// long as the caller holds on to one result; calling again draws a new row.
const PlaceInfo& place(Random& random, Language language) {
    const auto& places = pack(language).places;
    return places[random.below(places.size())];
}

// The first draw chooses one of four address forms, and the chosen form then makes its own draws,
// so different forms use up different amounts of the random sequence.
std::string link(Random& random, Language language) {
    const Pack& p = pack(language);
    switch (random.below(4)) {
    case 0: {
        // Copied into a string because the table text is read-only and the spaces have to be
        // changed.
        std::string title(place(random, language).name);
        for (auto& c : title)
            if (c == ' ') c = '_';
        // The host prefix uses the same index as the pack, so a title drawn from the French places
        // goes with "fr". Accented letters stay in the path as they are.
        return "https://" + std::string(kWikiHost[static_cast<int>(language)]) + ".wikipedia.org/wiki/" + title;
    }
    case 1: {
        // Holds 26 + 26 + 10 + 2 = 64 characters, matching the bound of the draw below, so the
        // array's closing zero is never picked. Change the alphabet and that bound together.
        static constexpr char kIdChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string id;
        // Eleven characters is the familiar length of a video id; they are drawn at random, so the
        // id is only right in shape.
        for (int i = 0; i < 11; ++i) id.push_back(kIdChars[random.below(64)]);
        return "https://www.youtube.com/watch?v=" + id;
    }
    case 2:
        return "https://www.openstreetmap.org/#map=17/" + std::to_string(place(random, language).latitude) + "/" +
               std::to_string(place(random, language).longitude);
    default: {
        // Takes a food entry with its article, so "une raclette" becomes "une-raclette" in the
        // query.
        std::string food(pickWord(random, p.foods));
        for (auto& c : food)
            if (c == ' ') c = '-';
        // 1000 plus a draw below 9000 runs from 1000 to 9999, which keeps the number at four
        // digits.
        return "https://www.tripadvisor.com/Search?q=" + food + "&ref=" + std::to_string(1000 + random.below(9000));
    }
    }
}

// Makes one message line. Template kinds leave the switch with words set and finish in fill; the
// link kind returns from inside it and does not use friendName.
std::string line(Random& random, Language language, LineKind kind, std::string_view friendName) {
    const Pack& p = pack(language);
    // Starts as an empty span, from which nothing can be picked, so every kind that reaches the
    // end of the switch must assign it. A new LineKind needs its own case.
    Words words;
    switch (kind) {
    case LineKind::greeting: words = p.greeting; break;
    case LineKind::plan: words = p.plan; break;
    case LineKind::question: words = p.question; break;
    case LineKind::answer: words = p.answer; break;
    case LineKind::money: words = p.money; break;
    case LineKind::place: words = p.place; break;
    case LineKind::caption: words = p.caption; break;
    case LineKind::shortReply: words = p.shortReply; break;
    case LineKind::news: words = p.news; break;
    case LineKind::link: {
        // The intro is drawn in its own statement before the address, which fixes the order of the
        // draws; inside one expression the order could be left to the compiler.
        const std::string_view intro = pickWord(random, p.linkIntro);
        const std::string url = link(random, language);
        // An empty intro gives the address alone, without a leading space.
        return intro.empty() ? url : std::string(intro) + " " + url;
    }
    }
    // The template is picked while the arguments are evaluated, before fill runs, so its draw
    // comes ahead of the draws for its slots.
    return fill(random, language, pickWord(random, words), friendName);
}

// Builds the sentence that describes a reaction to a quoted message. The ranges are tested first,
// then the single values, and whatever is left falls to the last return. The wording is English
// whatever language the chat uses, and emoji is read only for 2006 and 3006.
std::string reactionText(int associatedType, std::string_view quoted, std::string_view emoji) {
    // Indexed by the type minus 2000, so the order is fixed: 2003 with the quote "ok" gives
    // Laughed at “ok”.
    static constexpr std::string_view kAdded[] = {"Loved",      "Liked",      "Disliked",
                                                  "Laughed at", "Emphasized", "Questioned"};
    // Runs parallel to kAdded, indexed by the type minus 3000: 3003 undoes 2003 and gives Removed
    // a laugh from “ok”. Reorder both lists or neither.
    static constexpr std::string_view kRemoved[] = {"a heart", "a like",         "a dislike",
                                                    "a laugh", "an exclamation", "a question mark"};
    // Wraps the quote in curly marks, U+201C and U+201D. The text is neither shortened nor
    // escaped, and an empty quote leaves the two marks side by side.
    const std::string q = "\u201C" + std::string(quoted) + "\u201D";
    // The bounds keep the index between 0 and 5, the six entries of the table; widening them needs
    // more entries.
    if (associatedType >= 2000 && associatedType <= 2005) return std::string(kAdded[associatedType - 2000]) + " " + q;
    if (associatedType >= 3000 && associatedType <= 3005)
        return "Removed " + std::string(kRemoved[associatedType - 3000]) + " from " + q;
    // 2006 and 3006 lie just past the table ranges, because their wording depends on the emoji
    // passed in and not on a fixed word.
    if (associatedType == 2006) return "Reacted " + std::string(emoji) + " to " + q;
    if (associatedType == 3006) return "Removed " + std::string(emoji) + " from " + q;
    // Both values mean the same sentence here, so the text alone does not tell which of the two
    // was given.
    if (associatedType == 2007 || associatedType == 1000) return "Reacted with a sticker to " + q;
    // Reached by 3007 and by any other value not matched above, so a new type needs its own test
    // before this line.
    return "Removed a sticker from " + q;
}

}  // namespace saylark::makedb
