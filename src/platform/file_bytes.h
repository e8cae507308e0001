#pragma once
// A whole file read into memory through one descriptor. Whatever looks at
// the file afterwards (a format check, a header, a decoder) sees these same
// bytes, even when the file is replaced or cut short meanwhile.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro::platform {

// The bytes of the regular file at path. The file is opened without
// blocking, so a FIFO or a device put under the name cannot stall the
// caller; such a file, a folder, an empty file and one above maxBytes give
// nullopt, as does a file that cannot be opened. A file that shrinks while
// it is read gives what it still held; one that grows gives its first bytes
// up to the size it had when opened.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxBytes);

}  // namespace kelvaro::platform
