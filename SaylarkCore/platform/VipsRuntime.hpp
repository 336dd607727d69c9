#pragma once
// Starts libvips once for the process, for every part of the core that uses it.
//
// The operation cache is switched off: the core makes each image once (one
// preview per photo), so cached operations would only keep decoded pixels and
// open file descriptors alive. Its warnings are not printed.

namespace saylark::VipsRuntime {

// Starts libvips on the first call; true when it could be started. Later
// calls return the first answer. Thread-safe.
bool start();

}  // namespace saylark::VipsRuntime
