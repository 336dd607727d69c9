// Seeded spherical k-means over sparse unit-length documents with dense
// centroids, and the refinements after it.

#include "SaylarkCore/extract/TopicClustering.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace saylark::TopicEngine {
namespace {

// These limits are compared with dot products of unit-length vectors, where 1 means the same
// direction and 0 means no shared terms. The split limit lies well below the merge limit, so two
// halves accepted at under 0.18 cannot be rejoined directly by a merge that needs more than 0.55.
constexpr float kEverydayLimit = 0.06f;
constexpr float kSplitLimit = 0.18f;
constexpr float kMergeLimit = 0.55f;
// A bound for assignments that keep changing; kMeans stops sooner once a round moves no document.
constexpr int kMaxRounds = 40;
// A pass can cut a cluster in two, so six passes turn one cluster into at most 64.
constexpr int kSplitPasses = 6;

// Entries whose term lies outside [0, dimensions) are dropped, and a negative dimension count
// gives an empty vector rather than a huge allocation.
DenseVector dense(const Doc& doc, std::int32_t dimensions) {
    DenseVector v(static_cast<std::size_t>(std::max(dimensions, 0)), 0.0f);
    for (std::size_t i = 0; i < doc.terms.size() && i < doc.weights.size(); ++i)
        if (doc.terms[i] >= 0 && doc.terms[i] < dimensions) v[static_cast<std::size_t>(doc.terms[i])] = doc.weights[i];
    return v;
}

// The document picked as the next seed: by weight, from a draw.
std::size_t seedPick(const std::vector<float>& weights, std::uint64_t draw) {
    // A roulette-wheel pick: an index owns a stretch of the sum as long as its weight. With
    // weights 0.25 and 0.75 and a draw of 500000, the remainder starts at 0.5, falls to 0.25 and
    // then to -0.5, so index 1 is picked.
    float sum = 0;
    for (float w : weights) sum += w;
    // No weight is left when each document coincides with a seed already taken; the draw then
    // picks uniformly. The weights must not be empty, or the modulo divides by zero.
    if (!(sum > 0)) return static_cast<std::size_t>(draw % weights.size());
    const auto fraction = static_cast<float>(static_cast<double>(draw % 1000000) / 1000000.0);
    float remainder = sum * fraction;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        remainder -= weights[i];
        if (remainder <= 0) return i;
    }
    // Reached when rounding leaves a little of the remainder after the last weight.
    return 0;
}

// Needs at least one document and k of at least 1. It takes one draw per centroid, so the caller's
// seed advances by k draws.
std::vector<DenseVector> seedCentroids(const std::vector<Doc>& docs, std::size_t k, std::int32_t dimensions,
                                       std::uint64_t& seed) {
    const std::size_t n = docs.size();
    std::vector<DenseVector> centroids;
    centroids.push_back(dense(docs[static_cast<std::size_t>(splitMix64(seed) % n)], dimensions));
    std::vector<float> best(n);
    for (std::size_t i = 0; i < n; ++i) best[i] = similarity(docs[i], centroids.front());
    std::vector<float> weights(n);
    while (centroids.size() < k) {
        for (std::size_t i = 0; i < n; ++i) {
            // Rounding can push a similarity just above 1, hence the clamp. Squaring favours
            // documents far from the seeds so far: a best similarity of 0.1 weighs 0.81 and one of
            // 0.9 only 0.01.
            const float gap = std::max(0.0f, 1.0f - best[i]);
            weights[i] = gap * gap;
        }
        centroids.push_back(dense(docs[seedPick(weights, splitMix64(seed))], dimensions));
        // best[i] already holds the maximum over the earlier centroids, so only the newest one has
        // to be compared.
        for (std::size_t i = 0; i < n; ++i) best[i] = std::max(best[i], similarity(docs[i], centroids.back()));
    }
    return centroids;
}

}  // namespace

// Relies on unsigned arithmetic wrapping at 64 bits. A change to the constants or shifts would
// change the seed picks and with them the clusters.
std::uint64_t splitMix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

float similarity(const Doc& doc, const DenseVector& vector) {
    float sum = 0;
    for (std::size_t i = 0; i < doc.terms.size() && i < doc.weights.size(); ++i) {
        // A negative term becomes a huge index here; the sign test below keeps it from being used.
        const auto term = static_cast<std::size_t>(doc.terms[i]);
        if (doc.terms[i] >= 0 && term < vector.size()) sum += doc.weights[i] * vector[term];
    }
    return sum;
}

float dot(const DenseVector& a, const DenseVector& b) {
    float sum = 0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

DenseVector centroid(const std::vector<std::int32_t>& members, const std::vector<Doc>& docs, std::int32_t dimensions) {
    DenseVector sum(static_cast<std::size_t>(std::max(dimensions, 0)), 0.0f);
    for (std::int32_t m : members) {
        // Member indices outside the documents are skipped instead of read.
        if (m < 0 || static_cast<std::size_t>(m) >= docs.size()) continue;
        const Doc& doc = docs[static_cast<std::size_t>(m)];
        for (std::size_t i = 0; i < doc.terms.size() && i < doc.weights.size(); ++i)
            if (doc.terms[i] >= 0 && doc.terms[i] < dimensions)
                sum[static_cast<std::size_t>(doc.terms[i])] += doc.weights[i];
    }
    // An empty or all-zero sum has norm 0 and is returned as zeros, which avoids a division by
    // zero; its dot product with any finite vector is then 0.
    const float norm = std::sqrt(dot(sum, sum));
    if (norm > 0)
        for (float& x : sum) x /= norm;
    return sum;
}

KMeansResult kMeans(const std::vector<Doc>& docs, int k, std::int32_t dimensions, std::uint64_t& seed) {
    KMeansResult result;
    if (docs.empty() || k < 1) return result;
    // No more centroids than documents are sought; with no documents or k below 1 the result has
    // already gone back empty.
    k = std::min(k, static_cast<int>(docs.size()));
    result.centroids = seedCentroids(docs, static_cast<std::size_t>(k), dimensions, seed);
    // The -1 marks a document as unassigned, so the first round counts each one as a change and
    // cannot be taken for convergence.
    result.assignments.assign(docs.size(), -1);
    for (int round = 0; round < kMaxRounds; ++round) {
        int changes = 0;
        // Restarted each round, so the result carries the last round's total, measured against the
        // centroids as they stood before that round's update.
        result.totalSimilarity = 0;
        for (std::size_t d = 0; d < docs.size(); ++d) {
            float best = -1;
            // Used when no similarity exceeds -1: the old assignment stays, or 0 in the first
            // round, so the index into members below is in range. Otherwise the strict comparison
            // gives equal centroids to the lowest index.
            std::int32_t chosen = result.assignments[d] < 0 ? 0 : result.assignments[d];
            for (std::size_t c = 0; c < result.centroids.size(); ++c) {
                const float s = similarity(docs[d], result.centroids[c]);
                if (s > best) best = s, chosen = static_cast<std::int32_t>(c);
            }
            if (chosen != result.assignments[d]) result.assignments[d] = chosen, ++changes;
            result.totalSimilarity += best;
        }
        std::vector<std::vector<std::int32_t>> members(result.centroids.size());
        for (std::size_t d = 0; d < docs.size(); ++d)
            members[static_cast<std::size_t>(result.assignments[d])].push_back(static_cast<std::int32_t>(d));
        // A centroid that lost its documents keeps its old direction; recomputing it from no
        // members would make it a zero vector.
        for (std::size_t c = 0; c < members.size(); ++c)
            if (!members[c].empty()) result.centroids[c] = centroid(members[c], docs, dimensions);
        // Tested after the update, so the returned centroids of non-empty clusters match the
        // returned assignments.
        if (changes == 0) break;
    }
    return result;
}

KMeansResult bestKMeans(const std::vector<Doc>& docs, int k, std::int32_t dimensions, int runs) {
    std::optional<KMeansResult> best;
    for (int i = 0; i < runs; ++i) {
        // The seed depends on the run's number alone, which makes the same documents give the same
        // clusters each time.
        std::uint64_t seed = 0x74177E57ULL + static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
        KMeansResult run = kMeans(docs, k, dimensions, seed);
        if (!best || run.totalSimilarity > best->totalSimilarity) best = std::move(run);
    }
    return best ? std::move(*best) : KMeansResult{};
}

// About the square root of half the documents, held between 3 and 22 from 8 documents on: 8 gives
// 2, raised to 3; 200 gives 10; 968 gives 22, and more documents stay there.
int clusterCount(std::size_t documents) {
    if (documents == 0) return 0;
    if (documents < 8) return 1;
    const long rounded = std::lround(std::sqrt(static_cast<double>(documents) * 0.5));
    return static_cast<int>(std::min<long>(22, std::max<long>(3, rounded)));
}

// Clusters receive document indices while the everyday list receives session numbers. The result
// keeps one entry per centroid, so some may be empty.
std::vector<Cluster> clusterMembers(const std::vector<Doc>& docs, const std::vector<std::int32_t>& assignments,
                                    const std::vector<DenseVector>& centroids, std::vector<std::int64_t>& everyday) {
    std::vector<Cluster> clusters(centroids.size());
    for (std::size_t d = 0; d < docs.size() && d < assignments.size(); ++d) {
        const std::int32_t c = assignments[d];
        if (c < 0 || static_cast<std::size_t>(c) >= centroids.size()) continue;
        if (similarity(docs[d], centroids[static_cast<std::size_t>(c)]) < kEverydayLimit)
            everyday.push_back(docs[d].session);
        else clusters[static_cast<std::size_t>(c)].push_back(static_cast<std::int32_t>(d));
    }
    return clusters;
}

std::vector<Cluster> splitClusters(std::vector<Cluster> clusters, const std::vector<Doc>& docs, std::int32_t dimensions) {
    for (int pass = 0; pass < kSplitPasses && !clusters.empty(); ++pass) {
        bool split = false;
        std::vector<Cluster> next;
        for (Cluster& cluster : clusters) {
            // Both halves need two documents, so a cluster of fewer than 4 could not pass the test
            // below.
            if (cluster.size() < 4) {
                next.push_back(std::move(cluster));
                continue;
            }
            // The documents are copied into a list of their own, so the assignments count
            // positions within the cluster; cluster[i] leads back to the document index.
            std::vector<Doc> members;
            for (std::int32_t d : cluster) members.push_back(docs[static_cast<std::size_t>(d)]);
            // Depends on the size only, so an unsplit cluster tried again in the next pass gives
            // the same outcome.
            std::uint64_t seed = cluster.size() + 0xB15EC7ULL;
            const KMeansResult halves = kMeans(members, 2, dimensions, seed);
            Cluster a, b;
            for (std::size_t i = 0; i < cluster.size(); ++i) (halves.assignments[i] == 0 ? a : b).push_back(cluster[i]);
            if (a.size() < 2 || b.size() < 2 || halves.centroids.size() < 2 ||
                dot(halves.centroids[0], halves.centroids[1]) >= kSplitLimit) {
                next.push_back(std::move(cluster));
                continue;
            }
            next.push_back(std::move(a));
            next.push_back(std::move(b));
            split = true;
        }
        clusters = std::move(next);
        // With fixed seeds, another pass over unchanged clusters would change nothing.
        if (!split) break;
    }
    return clusters;
}

void mergeClusters(std::vector<Cluster>& clusters, const std::vector<Doc>& docs, std::int32_t dimensions) {
    std::vector<DenseVector> centroids;
    for (const Cluster& c : clusters) centroids.push_back(centroid(c, docs, dimensions));
    // Dot products already computed; a merge forgets those of the two clusters.
    const std::size_t n = clusters.size();
    // Entry j * n + i holds a pair with j < i; an empty optional means not computed, or outdated
    // by a merge.
    std::vector<std::optional<float>> dots(n * n);
    bool merged = true;
    while (merged) {
        merged = false;
        // A merge ends both loops and the search restarts at the first pair, because the grown
        // cluster may now match one that was passed over before.
        for (std::size_t j = 0; j < n && !merged; ++j) {
            if (clusters[j].empty()) continue;
            for (std::size_t i = j + 1; i < n && !merged; ++i) {
                if (clusters[i].empty()) continue;
                std::optional<float>& d = dots[j * n + i];
                if (!d) d = dot(centroids[j], centroids[i]);
                if (!(*d > kMergeLimit)) continue;
                clusters[j].insert(clusters[j].end(), clusters[i].begin(), clusters[i].end());
                // Emptied rather than erased, so that the positions in clusters, centroids and
                // dots stay in step.
                clusters[i].clear();
                centroids[j] = centroid(clusters[j], docs, dimensions);
                // Only the grown cluster's row and column go stale; those of the emptied one are
                // no longer read, as the loops skip empty clusters.
                for (std::size_t x = 0; x < n; ++x) dots[j * n + x] = dots[x * n + j] = std::nullopt;
                merged = true;
            }
        }
    }
}

std::vector<Cluster> dissolveClusters(std::vector<Cluster> clusters, const std::vector<Doc>& docs,
                                      const std::vector<Session>& sessions, std::vector<std::int64_t>& everyday) {
    std::vector<Cluster> kept;
    for (Cluster& cluster : clusters) {
        if (cluster.empty()) continue;
        std::int64_t messages = 0;
        for (std::int32_t d : cluster) {
            // A session's message range includes both ends, so 10 to 14 counts as 5 messages.
            const std::int64_t s = docs[static_cast<std::size_t>(d)].session;
            if (s >= 0 && static_cast<std::size_t>(s) < sessions.size())
                messages += sessions[static_cast<std::size_t>(s)].last - sessions[static_cast<std::size_t>(s)].first + 1;
        }
        // A pair with 12 and 17 messages, 29 together, is dissolved; 12 and 18 reach 30 and stay.
        // Three or more documents stay whatever their message count.
        if (cluster.size() <= 2 && (cluster.size() == 1 || messages < 30)) {
            for (std::int32_t d : cluster) everyday.push_back(docs[static_cast<std::size_t>(d)].session);
            continue;
        }
        kept.push_back(std::move(cluster));
    }
    return kept;
}

std::vector<Cluster> makeClusters(const std::vector<Doc>& docs, std::int32_t dimensions,
                                  const std::vector<Session>& sessions, std::vector<std::int64_t>& everyday,
                                  const std::function<void(double)>& progress) {
    KMeansResult initial;
    const int k = clusterCount(docs.size());
    // Below 8 documents there is one cluster and no k-means, but its centroid is still needed for
    // sorting out distant documents. With no documents the result stays empty and passes through
    // the later steps unharmed.
    if (docs.size() >= 8) {
        initial = bestKMeans(docs, k, dimensions, 5);
    } else if (k == 1) {
        std::vector<std::int32_t> all(docs.size());
        for (std::size_t d = 0; d < docs.size(); ++d) all[d] = static_cast<std::int32_t>(d);
        initial.assignments.assign(docs.size(), 0);
        initial.centroids.push_back(centroid(all, docs, dimensions));
    }
    if (progress) progress(0.85);
    std::vector<Cluster> clusters = clusterMembers(docs, initial.assignments, initial.centroids, everyday);
    // Splitting comes first so that pieces of different clusters can still be merged with each
    // other; dissolving comes last because it judges final sizes and removes the empty clusters
    // that merging leaves.
    clusters = splitClusters(std::move(clusters), docs, dimensions);
    mergeClusters(clusters, docs, dimensions);
    return dissolveClusters(std::move(clusters), docs, sessions, everyday);
}

}  // namespace saylark::TopicEngine
