#pragma once
// File sizes as people read them: decimal units (1 KB = 1000 bytes), whole
// kilobytes, megabytes with one fraction digit, gigabytes and up with two,
// trailing zeros dropped, numbers in the current locale ("1.5 MB", "1,5 MB").

#include <cstdint>
#include <string>

namespace saylark::ByteCount {

// "Zero bytes", "1 byte", "532 bytes", "12 KB", "1.5 MB", "2.25 GB" ...
std::string fileStyle(std::int64_t bytes);

}  // namespace saylark::ByteCount
