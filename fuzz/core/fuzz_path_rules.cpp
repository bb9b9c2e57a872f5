// Feeds arbitrary names through the relative-name rules: the base path, the
// confinement root and the stored name are the input's first three lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/path_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view lines[3];
  for (auto& line : lines) {
    const std::size_t end = input.find('\n');
    line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  std::string root;
  path_rules::LexicalNormal(path_rules::ToForwardSlashes(std::string("/") + std::string(lines[1])), &root);
  const std::string base = "/" + std::string(lines[0]);

  std::string out;
  if (path_rules::ResolveName(base, root, lines[2], &out)) {
    // Whatever was accepted must lie inside the root once normalised.
    std::string normal;
    if (!path_rules::LexicalNormal(path_rules::ToForwardSlashes(out), &normal) ||
        !path_rules::IsWithin(normal, root)) {
      std::abort();
    }
  }
  path_rules::MakeRelativeName(base, path_rules::MakeAbsolute(lines[2], "/work"), &out);
  char buffer[32];
  path_rules::CopyOut(out, buffer, sizeof buffer);
  (void)path_rules::ExtensionOf(lines[2]);
  std::size_t length = 0;
  (void)path_rules::BoundedLength(reinterpret_cast<const char*>(data), size, &length);
  return 0;
}
