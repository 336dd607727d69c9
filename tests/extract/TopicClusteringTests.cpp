// Clustering session documents: the generator, k-means, the cluster count
// rule and each refinement at its threshold, and the whole step's
// determinism.

#include "SaylarkCore/extract/TopicClustering.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace saylark::TopicEngine {
namespace {

// A unit-length document over the given (index, raw weight) entries.
Doc doc(std::int64_t session, std::vector<std::pair<std::int32_t, float>> entries) {
    Doc d;
    d.session = session;
    float squares = 0;
    for (const auto& e : entries) squares += e.second * e.second;
    for (const auto& [term, weight] : entries) {
        d.terms.push_back(term);
        // Dividing by the length makes the dot product of two documents their cosine similarity.
        // Raw weights 3 and 4 have squares summing to 25, so they become 0.6 and 0.8. At least one
        // weight must be non-zero, or this divides by zero.
        d.weights.push_back(weight / std::sqrt(squares));
    }
    return d;
}

std::vector<Session> sessionsOf(std::size_t count, std::int64_t messagesEach) {
    std::vector<Session> sessions(count);
    for (std::size_t s = 0; s < count; ++s) {
        sessions[s].id = static_cast<std::int64_t>(s);
        sessions[s].first = static_cast<std::int64_t>(s) * messagesEach;
        // Ranges are inclusive and follow on without gaps: with three messages each, session 0
        // covers 0 to 2 and session 1 covers 3 to 5.
        sessions[s].last = sessions[s].first + messagesEach - 1;
    }
    return sessions;
}

// Two themes on disjoint terms (0-4 and 10-14), each document a variation.
std::vector<Doc> twoThemes(int perTheme) {
    std::vector<Doc> docs;
    for (int i = 0; i < 2 * perTheme; ++i) {
        // Even documents take the first theme and odd ones the second, so the tests below can tell
        // a document's theme from d % 2. The session id equals the document's index.
        const std::int32_t base = i % 2 == 0 ? 0 : 10;
        docs.push_back(
            doc(i, {{base, 3.0f}, {base + 1 + i % 4, 1.0f}, {base + 4, 0.5f + 0.1f * static_cast<float>(i % 3)}}));
    }
    return docs;
}

TEST(TopicClustering, SplitMix64MatchesThePublishedSequence) {
    std::uint64_t state = 0;
    EXPECT_EQ(splitMix64(state), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(splitMix64(state), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(splitMix64(state), 0x06C45D188009454FULL);
    // Each draw moves the caller's state on by one fixed increment. The product wraps modulo 2^64
    // in unsigned arithmetic, exactly as the repeated additions do.
    EXPECT_EQ(state, 3 * 0x9E3779B97F4A7C15ULL);
}

TEST(TopicClustering, ClusterCount) {
    // From eight documents on, the expected values fit the square root of half the count, rounded
    // down and held between 3 and 22. 50 gives 5 and 200 gives 10; 8 would give 2 but is raised to
    // 3, and 1200 would give 24 but stops at 22. Fewer than eight make a single cluster, and none
    // make zero.
    const std::vector<std::pair<std::size_t, int>> cases = {{0, 0},  {1, 1},    {7, 1},     {8, 3},    {18, 3},
                                                            {50, 5}, {200, 10}, {1000, 22}, {1200, 22}};
    for (const auto& [documents, k] : cases) EXPECT_EQ(clusterCount(documents), k) << documents;
}

TEST(TopicClustering, CentroidIsTheNormalisedSum) {
    const std::vector<Doc> docs = {doc(0, {{0, 1}}), doc(1, {{1, 1}})};
    // An empty cluster has a sum of length zero, so it must yield the zero vector rather than a
    // division by zero.
    EXPECT_EQ(centroid({}, docs, 3), (DenseVector{0, 0, 0}));
    const DenseVector both = centroid({0, 1}, docs, 3);
    // The sum is (1, 1, 0) with length sqrt(2), and 1 / sqrt(2) equals sqrt(0.5).
    EXPECT_FLOAT_EQ(both[0], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(both[1], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(dot(both, both), 1.0f);
}

TEST(TopicClustering, KMeansSeparatesThemesAndIsDeterministic) {
    const std::vector<Doc> docs = twoThemes(5);
    // kMeans advances the seed it is given, so the two runs need separate variables that start
    // equal. Sharing one would start the second run from a different state.
    std::uint64_t seedA = 42, seedB = 42;
    const KMeansResult a = kMeans(docs, 2, 15, seedA);
    const KMeansResult b = kMeans(docs, 2, 15, seedB);
    EXPECT_EQ(a.assignments, b.assignments);
    EXPECT_EQ(a.centroids, b.centroids);
    EXPECT_EQ(seedA, seedB);
    EXPECT_EQ(seedA, 42 + 2 * 0x9E3779B97F4A7C15ULL);  // one draw per seed centroid
    for (std::size_t d = 0; d < docs.size(); ++d) EXPECT_EQ(a.assignments[d], a.assignments[d % 2]) << d;
    EXPECT_NE(a.assignments[0], a.assignments[1]);
    // Ten unit-length documents can each add at most 1, so the total cannot pass 10. More than 8
    // means an average similarity to the centroid above 0.8.
    EXPECT_GT(a.totalSimilarity, 8.0f);

    const KMeansResult best = bestKMeans(docs, 2, 15, 5);
    EXPECT_NE(best.assignments[0], best.assignments[1]);
}

TEST(TopicClustering, FarDocumentsGoToEverydayAtTheThreshold) {
    const std::vector<Doc> docs = {doc(7, {{0, 1}}), doc(8, {{0, 1}})};
    // Each document has weight 1 on term 0 alone, so its similarity is simply the first entry of
    // its centroid: 0.059 falls below the limit and 0.06 is still kept. The everyday list receives
    // session ids (7), whereas clusters hold document indices (1), and the emptied cluster keeps
    // its place.
    const std::vector<DenseVector> centroids = {{0.059f, 1.0f}, {0.06f, 1.0f}};
    std::vector<std::int64_t> everyday;
    const auto clusters = clusterMembers(docs, {0, 1}, centroids, everyday);
    EXPECT_EQ(everyday, (std::vector<std::int64_t>{7}));
    EXPECT_EQ(clusters, (std::vector<Cluster>{{}, {1}}));
}

TEST(TopicClustering, SplitsOnlyIntoTwoDistinctHalvesOfTwoOrMore) {
    const std::vector<Doc> docs = twoThemes(4);  // 8 documents
    const auto split = splitClusters({{0, 1, 2, 3, 4, 5, 6, 7}}, docs, 15);
    ASSERT_EQ(split.size(), 2u);
    for (const Cluster& c : split) {
        ASSERT_EQ(c.size(), 4u);
        // The order of the two halves is left open; each half only has to agree with its own first
        // member.
        for (std::int32_t d : c) EXPECT_EQ(d % 2, c.front() % 2);
    }
    // Three alike and one apart: the one would stand alone, so no split.
    std::vector<Doc> lopsided = {doc(0, {{0, 1}}), doc(1, {{0, 1}}), doc(2, {{0, 1}}), doc(3, {{9, 1}})};
    EXPECT_EQ(splitClusters({{0, 1, 2, 3}}, lopsided, 15), (std::vector<Cluster>{{0, 1, 2, 3}}));
    // Fewer than four documents are never split; empty clusters stay in place.
    EXPECT_EQ(splitClusters({{}, {0, 1, 2}}, docs, 15), (std::vector<Cluster>{{}, {0, 1, 2}}));
}

TEST(TopicClustering, MergesAlikeClustersAndKeepsDistinctOnes) {
    // Centroids of {0} and {1} have dot 0.8; {2} is apart from both.
    const std::vector<Doc> docs = {doc(0, {{0, 0.8f}, {1, 0.6f}}), doc(1, {{0, 1.0f}}), doc(2, {{5, 1.0f}}),
                                   doc(3, {{0, 0.5f}, {6, std::sqrt(0.75f)}})};
    std::vector<Cluster> clusters = {{0}, {2}, {1}, {3}};
    // Document 3 has dot 0.5 with document 1 and 0.4 with document 0, and about 0.47 with their
    // joint centroid, so it stays apart. The later cluster is folded into the earlier one and left
    // empty in its slot, so the other positions do not shift.
    mergeClusters(clusters, docs, 8);
    EXPECT_EQ(clusters, (std::vector<Cluster>{{0, 1}, {2}, {}, {3}}));
}

TEST(TopicClustering, DissolvesSingleDocumentsAndSmallPairs) {
    const std::vector<Doc> docs = {doc(0, {{0, 1}}), doc(1, {{0, 1}}), doc(2, {{0, 1}}), doc(3, {{0, 1}}),
                                   doc(4, {{0, 1}}), doc(5, {{0, 1}}), doc(6, {{0, 1}})};
    std::vector<Session> sessions = sessionsOf(7, 1);
    // Sessions 0 and 1: 14 + 15 = 29 messages; 2 and 3: 15 + 15 = 30.
    const std::vector<std::int64_t> lengths = {14, 15, 15, 15, 1, 1, 1};
    std::int64_t next = 0;
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        // The ranges from sessionsOf are overwritten so that each session has its own length. All
        // the documents are identical, which leaves cluster size and message count as the only
        // things that can decide.
        sessions[s].first = next;
        sessions[s].last = next + lengths[s] - 1;
        next += lengths[s];
    }
    std::vector<std::int64_t> everyday = {99};
    // The pair with 29 messages is dissolved and the pair with 30 is kept. A single document goes
    // whatever its length, the empty cluster is dropped, and three documents stay although they
    // hold only 3 messages. Dissolved sessions are appended behind what the everyday list already
    // held.
    const auto kept = dissolveClusters({{0, 1}, {2, 3}, {4}, {}, {5, 6, 4}}, docs, sessions, everyday);
    EXPECT_EQ(kept, (std::vector<Cluster>{{2, 3}, {5, 6, 4}}));
    EXPECT_EQ(everyday, (std::vector<std::int64_t>{99, 0, 1, 4}));
}

TEST(TopicClustering, WholeStep) {
    // Two themes of 12 documents each, every session long enough to stand.
    const std::vector<Doc> docs = twoThemes(12);
    const auto sessions = sessionsOf(docs.size(), 10);
    std::vector<double> reports;
    std::vector<std::int64_t> everyday;
    const auto clusters = makeClusters(docs, 15, sessions, everyday, [&](double f) { reports.push_back(f); });
    EXPECT_EQ(reports, (std::vector<double>{0.85}));
    EXPECT_TRUE(everyday.empty());
    std::size_t members = 0;
    for (const Cluster& c : clusters) {
        members += c.size();
        // The number of clusters is not fixed here. A theme may be spread over several clusters,
        // but no cluster may mix even and odd documents.
        for (std::int32_t d : c) EXPECT_EQ(d % 2, c.front() % 2) << "a cluster mixes the themes";
    }
    EXPECT_EQ(members, docs.size());

    std::vector<std::int64_t> everydayAgain;
    EXPECT_EQ(makeClusters(docs, 15, sessions, everydayAgain), clusters);
    EXPECT_EQ(everydayAgain, everyday);

    // No documents: no clusters, still a report. One document: dissolved.
    reports.clear();
    EXPECT_TRUE(makeClusters({}, 0, {}, everyday, [&](double f) { reports.push_back(f); }).empty());
    EXPECT_EQ(reports, (std::vector<double>{0.85}));
    std::vector<std::int64_t> lone;
    EXPECT_TRUE(makeClusters({doc(0, {{0, 1}})}, 1, sessionsOf(1, 50), lone).empty());
    // The lone session has 50 messages, above the 30 that save a pair, and is still moved to
    // everyday because its cluster holds one document.
    EXPECT_EQ(lone, (std::vector<std::int64_t>{0}));
}

}  // namespace
}  // namespace saylark::TopicEngine
