#pragma once
// Grouping session documents into clusters of sessions that use similar
// words: seeded spherical k-means, then documents too far from their
// cluster go to the everyday list, broad clusters are split, clusters that
// came out alike are merged and clusters too small to stand are dissolved.
// Deterministic: every random choice comes from SplitMix64 with fixed seeds.

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/extract/TopicVocabulary.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace saylark::TopicEngine {

using DenseVector = std::vector<float>;
using Cluster = std::vector<std::int32_t>;  // document indices

// One SplitMix64 draw; advances `state`.
std::uint64_t splitMix64(std::uint64_t& state);

// Sum of weight × vector[term] over the document's entries.
float similarity(const Doc& doc, const DenseVector& vector);
float dot(const DenseVector& a, const DenseVector& b);

// The listed documents' sum, scaled to unit length when its norm is above 0.
DenseVector centroid(const std::vector<std::int32_t>& members, const std::vector<Doc>& docs, std::int32_t dimensions);

struct KMeansResult {
    std::vector<std::int32_t> assignments;  // centroid index per document
    std::vector<DenseVector> centroids;
    float totalSimilarity = 0;
};

// Spherical k-means with weighted seeding; 1 <= k <= docs.size(). Advances
// `seed` by the seeding draws.
KMeansResult kMeans(const std::vector<Doc>& docs, int k, std::int32_t dimensions, std::uint64_t& seed);

// The run with the highest total similarity among `runs` seeded runs (the
// earliest among equals).
KMeansResult bestKMeans(const std::vector<Doc>& docs, int k, std::int32_t dimensions, int runs);

// How many clusters the initial clustering looks for among `documents`.
int clusterCount(std::size_t documents);

// The members of each centroid; a document less similar than 0.06 to its
// centroid goes to the everyday list instead.
std::vector<Cluster> clusterMembers(const std::vector<Doc>& docs, const std::vector<std::int32_t>& assignments,
                                    const std::vector<DenseVector>& centroids, std::vector<std::int64_t>& everyday);

// Up to 6 passes that split clusters of 4 or more documents in two where
// the halves are distinct (both at least 2 documents, centroids' dot
// product below 0.18).
std::vector<Cluster> splitClusters(std::vector<Cluster> clusters, const std::vector<Doc>& docs, std::int32_t dimensions);

// Merges, earliest pair first, clusters whose centroids' dot product is
// above 0.55, until none is left; merged clusters stay behind empty.
void mergeClusters(std::vector<Cluster>& clusters, const std::vector<Doc>& docs, std::int32_t dimensions);

// Dissolves clusters of one document, or of two documents with fewer than
// 30 messages together, into the everyday list; drops empty clusters.
std::vector<Cluster> dissolveClusters(std::vector<Cluster> clusters, const std::vector<Doc>& docs,
                                      const std::vector<Session>& sessions, std::vector<std::int64_t>& everyday);

// The whole clustering step; reports 0.85 through `progress` (when given)
// after the initial clustering and appends to `everyday`.
std::vector<Cluster> makeClusters(const std::vector<Doc>& docs, std::int32_t dimensions,
                                  const std::vector<Session>& sessions, std::vector<std::int64_t>& everyday,
                                  const std::function<void(double)>& progress = {});

}  // namespace saylark::TopicEngine
